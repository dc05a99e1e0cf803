/*
 * Stands in for the dialogs a window would open, so a test runs without anyone pressing a button.
 * A call is first noted in the public lists or counters, then answered from the front of the
 * matching queue, or with a fixed default once that queue is empty. The test fills the queues
 * before the program asks and reads the records afterwards. While handOver is set, the queued
 * answers stay where they are for later calls.
 */
#include "support/ScriptedDialogs.h"

#include <QPrinter>

namespace orisande::test {

MessageAnswer ScriptedDialogs::message(QWidget* parent, const QString& text, const QString& title,
                                       MessageIcon icon, MessageButtons buttons)
{
    if (handOver)
        return handOver->message(parent, text, title, icon, buttons);
    const MessageCall call{text, title, icon, buttons};
    // Recorded before the hook runs, so onMessage already finds this box as the last entry of
    // messages.
    messages.append(call);
    if (onMessage)
        onMessage(call);
    // Looked up after the hook, so onMessage can still queue the answer to the very box it is
    // handling.
    if (!messageAnswers.isEmpty())
        return messageAnswers.dequeue();
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

int ScriptedDialogs::choose(QWidget* parent, const QString& text, const QString& title,
                            MessageIcon icon, const QStringList& buttons, int escapeIndex)
{
    if (handOver)
        return handOver->choose(parent, text, title, icon, buttons, escapeIndex);
    choices.append({text, title, icon, buttons, escapeIndex});
    return choiceAnswers.isEmpty() ? escapeIndex : choiceAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::saveFileName(QWidget* parent,
                                                     const SaveFileOptions& options)
{
    if (handOver)
        return handOver->saveFileName(parent, options);
    saveFileRequests.append(options);
    // A queued empty optional cancels too: with nullopt and then "a.pdf" queued, the first request
    // is cancelled and the second gets the name.
    return saveFileAnswers.isEmpty() ? std::nullopt : saveFileAnswers.dequeue();
}

bool ScriptedDialogs::print(QWidget* parent, QPrinter& printer)
{
    if (handOver)
        return handOver->print(parent, printer);
    ++printRequests;
    const std::optional<int> copies =
        printAnswers.isEmpty() ? std::nullopt : printAnswers.dequeue();
    // A cancelled print leaves the printer's copy count as the caller set it.
    if (!copies)
        return false;
    printer.setCopyCount(*copies);
    return true;
}

void ScriptedDialogs::printPreview(QWidget* parent, QPrinter& printer,
                                   const std::function<void(QPrinter&)>& paint)
{
    if (handOver) {
        handOver->printPreview(parent, printer, paint);
        return;
    }
    ++printPreviewRequests;
    // Runs before this call returns, so the caller's painting is finished by then.
    paint(printer);
}

std::optional<FontChoice> ScriptedDialogs::font(QWidget* parent, const FontChoice& initial)
{
    if (handOver)
        return handOver->font(parent, initial);
    fontRequests.append(initial);
    return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.dequeue();
}

std::optional<QColor> ScriptedDialogs::colour(QWidget* parent, const QColor& initial)
{
    if (handOver)
        return handOver->colour(parent, initial);
    colourRequests.append(initial);
    return colourAnswers.isEmpty() ? std::nullopt : colourAnswers.dequeue();
}

void ScriptedDialogs::beep()
{
    if (handOver)
        handOver->beep();
    else
        ++beeps;
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const MessageCall& call : messages)
        texts << call.text;
    return texts;
}

// Queued answers, onMessage and handOver stay in force, so a test can clear the records between
// two steps of one script.
void ScriptedDialogs::clear()
{
    messages.clear();
    choices.clear();
    saveFileRequests.clear();
    fontRequests.clear();
    colourRequests.clear();
    printRequests = 0;
    printPreviewRequests = 0;
    beeps = 0;
}

void ScriptedDialogs::reset()
{
    clear();
    messageAnswers.clear();
    choiceAnswers.clear();
    saveFileAnswers.clear();
    printAnswers.clear();
    fontAnswers.clear();
    colourAnswers.clear();
    onMessage = nullptr;
    // Only the pointer is dropped; the provider itself belongs to whoever set it.
    handOver = nullptr;
}

} // namespace orisande::test
