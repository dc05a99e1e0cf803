#include "support/ScriptedDialogs.h"

#include <QPrinter>

namespace orisande::test {

ScriptedDialogs& ScriptedDialogs::install()
{
    auto provider = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& ref = *provider;
    setDialogs(std::move(provider));
    return ref;
}

MessageAnswer ScriptedDialogs::message(QWidget*, const QString& text, const QString& title,
                                       MessageIcon icon, MessageButtons buttons)
{
    const MessageCall call{text, title, icon, buttons};
    messages.append(call);
    if (onMessage)
        onMessage(call);
    if (!messageAnswers.isEmpty())
        return messageAnswers.dequeue();
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

int ScriptedDialogs::choose(QWidget*, const QString& text, const QString& title, MessageIcon icon,
                            const QStringList& buttons, int escapeIndex)
{
    choices.append({text, title, icon, buttons, escapeIndex});
    return choiceAnswers.isEmpty() ? escapeIndex : choiceAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::saveFileName(QWidget*, const SaveFileOptions& options)
{
    saveFileRequests.append(options);
    return saveFileAnswers.isEmpty() ? std::nullopt : saveFileAnswers.dequeue();
}

bool ScriptedDialogs::print(QWidget*, QPrinter& printer)
{
    ++printRequests;
    const std::optional<int> copies =
        printAnswers.isEmpty() ? std::nullopt : printAnswers.dequeue();
    if (!copies)
        return false;
    printer.setCopyCount(*copies);
    return true;
}

std::optional<FontChoice> ScriptedDialogs::font(QWidget*, const FontChoice& initial)
{
    fontRequests.append(initial);
    return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.dequeue();
}

std::optional<QColor> ScriptedDialogs::colour(QWidget*, const QColor& initial)
{
    colourRequests.append(initial);
    return colourAnswers.isEmpty() ? std::nullopt : colourAnswers.dequeue();
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const MessageCall& call : messages)
        texts << call.text;
    return texts;
}

void ScriptedDialogs::clear()
{
    messages.clear();
    choices.clear();
    saveFileRequests.clear();
    fontRequests.clear();
    colourRequests.clear();
    printRequests = 0;
    beeps = 0;
}

} // namespace orisande::test
