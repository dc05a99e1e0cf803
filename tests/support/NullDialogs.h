#pragma once

#include "common/ui/Dialogs.h"

namespace orisande::test {

// A Dialogs provider that shows nothing and answers as a reader who presses
// OK or Escape everywhere: the base of a test's provider that does something
// of its own in one or two of the calls (ScriptedDialogs records them all).
class NullDialogs : public Dialogs
{
public:
    MessageAnswer message(QWidget*, const QString&, const QString&, MessageIcon,
                          MessageButtons) override
    {
        return MessageAnswer::Ok;
    }
    int choose(QWidget*, const QString&, const QString&, MessageIcon, const QStringList&,
               int escapeIndex) override
    {
        return escapeIndex;
    }
    std::optional<QString> saveFileName(QWidget*, const SaveFileOptions&) override { return {}; }
    bool print(QWidget*, QPrinter&) override { return false; }
    void printPreview(QWidget*, QPrinter&, const std::function<void(QPrinter&)>&) override {}
    std::optional<FontChoice> font(QWidget*, const FontChoice&) override { return {}; }
    std::optional<QColor> colour(QWidget*, const QColor&) override { return {}; }
    void beep() override {}
};

} // namespace orisande::test
