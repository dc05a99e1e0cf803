#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
class QPrinter;

namespace orisande {

enum class MessageIcon
{
    None,
    Information,
    Exclamation,
    Question,
    Stop
};
enum class MessageButtons
{
    Ok,
    YesNo
};
enum class MessageAnswer
{
    Ok,
    Yes,
    No
};

struct SaveFileOptions
{
    QString filter;        // "Text File (*.txt)|*.txt" style: description|pattern
    QString initialFolder; // absolute folder the dialog starts in
    QString title;
};

struct FontChoice
{
    QString family;
    double pointSize = 12;
    bool bold = false;
    bool italic = false;
};

// Every message box and common dialog of the program goes through this
// provider: the start-up makes the Qt one and hands it to the main window,
// which hands it on to the windows it opens; tests hand in a scripted one.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    virtual MessageAnswer message(QWidget* parent, const QString& text, const QString& title,
                                  MessageIcon icon,
                                  MessageButtons buttons = MessageButtons::Ok) = 0;
    // A message box with buttons of the program's own captions (access keys
    // marked with "&"): the index of the button chosen, or escapeIndex when
    // the box is closed without one. The escape button is also the default.
    virtual int choose(QWidget* parent, const QString& text, const QString& title, MessageIcon icon,
                       const QStringList& buttons, int escapeIndex) = 0;
    // The chosen file name, or nothing when the reader cancels.
    virtual std::optional<QString> saveFileName(QWidget* parent,
                                                const SaveFileOptions& options) = 0;
    // Lets the reader choose the printer and the number of copies (printer.copyCount()).
    // False when the reader cancels.
    virtual bool print(QWidget* parent, QPrinter& printer) = 0;
    // The print preview of what paint draws on the printer it is handed (a
    // printer set up as printer is); the reader may print from it.
    virtual void printPreview(QWidget* parent, QPrinter& printer,
                              const std::function<void(QPrinter&)>& paint) = 0;
    virtual std::optional<FontChoice> font(QWidget* parent, const FontChoice& initial) = 0;
    virtual std::optional<QColor> colour(QWidget* parent, const QColor& initial) = 0;
    // The system beep.
    virtual void beep() = 0;

    // Shorthands for the program's most common message: an OK box with the
    // information icon, titled with the product title unless told otherwise.
    void ShowInformation(QWidget* parent, const QString& text);
    void ShowInformation(QWidget* parent, const QString& text, const QString& title);

protected:
    Dialogs() = default;
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;
};

} // namespace orisande
