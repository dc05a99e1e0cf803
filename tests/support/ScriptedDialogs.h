#pragma once

#include "common/ui/Dialogs.h"

#include <QList>
#include <QQueue>
#include <functional>

namespace orisande::test {

struct MessageCall
{
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

struct ChoiceCall
{
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    QStringList buttons;
    int escapeIndex = -1;
};

// A Dialogs provider for tests: never shows a window, records every call and
// answers from preset queues (OK / Yes when a queue is empty, Cancel for the
// common dialogs unless an answer was queued). A test hands it to the windows
// it makes, as the start-up hands the program's own provider.
class ScriptedDialogs final : public Dialogs
{
public:
    ScriptedDialogs() = default;

    MessageAnswer message(QWidget* parent, const QString& text, const QString& title,
                          MessageIcon icon, MessageButtons buttons) override;
    int choose(QWidget* parent, const QString& text, const QString& title, MessageIcon icon,
               const QStringList& buttons, int escapeIndex) override;
    std::optional<QString> saveFileName(QWidget* parent, const SaveFileOptions& options) override;
    bool print(QWidget* parent, QPrinter& printer) override;
    // Paints the preview once on the printer as the test set it up (a PDF
    // file, say), as the preview would paint its sheets.
    void printPreview(QWidget* parent, QPrinter& printer,
                      const std::function<void(QPrinter&)>& paint) override;
    std::optional<FontChoice> font(QWidget* parent, const FontChoice& initial) override;
    std::optional<QColor> colour(QWidget* parent, const QColor& initial) override;
    void beep() override;

    // Answers, taken in order.
    QQueue<MessageAnswer> messageAnswers;
    QQueue<int> choiceAnswers; // the escape button when empty
    QQueue<std::optional<QString>> saveFileAnswers;
    QQueue<std::optional<int>> printAnswers; // copies, or nothing for Cancel
    QQueue<std::optional<FontChoice>> fontAnswers;
    QQueue<std::optional<QColor>> colourAnswers;
    // Runs inside message(), while the "modal" box would be shown.
    std::function<void(const MessageCall&)> onMessage;
    // While set, every call goes to this provider instead, unrecorded: for a
    // test that needs the real Qt boxes (or boxes of its own) for a while.
    Dialogs* handOver = nullptr;

    // What was asked.
    QList<MessageCall> messages;
    QList<ChoiceCall> choices;
    QList<SaveFileOptions> saveFileRequests;
    QList<FontChoice> fontRequests;
    QList<QColor> colourRequests;
    int printRequests = 0;
    int printPreviewRequests = 0;
    int beeps = 0;

    QStringList messageTexts() const;
    // Forgets what was asked.
    void clear();
    // Forgets what was asked and every answer and hook too.
    void reset();
};

} // namespace orisande::test
