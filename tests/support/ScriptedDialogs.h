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
// common dialogs unless an answer was queued).
class ScriptedDialogs final : public Dialogs
{
public:
    // Installs a fresh ScriptedDialogs as the provider and returns it.
    static ScriptedDialogs& install();

    MessageAnswer message(QWidget* parent, const QString& text, const QString& title,
                          MessageIcon icon, MessageButtons buttons) override;
    int choose(QWidget* parent, const QString& text, const QString& title, MessageIcon icon,
               const QStringList& buttons, int escapeIndex) override;
    std::optional<QString> saveFileName(QWidget* parent, const SaveFileOptions& options) override;
    bool print(QWidget* parent, QPrinter& printer) override;
    std::optional<FontChoice> font(QWidget* parent, const FontChoice& initial) override;
    std::optional<QColor> colour(QWidget* parent, const QColor& initial) override;
    void beep() override { ++beeps; }

    // Answers, taken in order.
    QQueue<MessageAnswer> messageAnswers;
    QQueue<int> choiceAnswers; // the escape button when empty
    QQueue<std::optional<QString>> saveFileAnswers;
    QQueue<std::optional<int>> printAnswers; // copies, or nothing for Cancel
    QQueue<std::optional<FontChoice>> fontAnswers;
    QQueue<std::optional<QColor>> colourAnswers;
    // Runs inside message(), while the "modal" box would be shown.
    std::function<void(const MessageCall&)> onMessage;

    // What was asked.
    QList<MessageCall> messages;
    QList<ChoiceCall> choices;
    QList<SaveFileOptions> saveFileRequests;
    QList<FontChoice> fontRequests;
    QList<QColor> colourRequests;
    int printRequests = 0;
    int beeps = 0;

    QStringList messageTexts() const;
    void clear();
};

} // namespace orisande::test
