#pragma once

#include "common/ui/Dialogs.h"

namespace orisande::bench {

// A dialog provider that shows nothing: every message box is answered at once
// (OK, or its Esc choice) and every common dialog is cancelled.
class SilentDialogs : public Dialogs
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

} // namespace orisande::bench
