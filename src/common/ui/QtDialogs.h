/*
 * Declares the Qt side of the Dialogs interface; it has no fields, so one object can serve every
 * window.
 */
#pragma once

#include "common/ui/Dialogs.h"

namespace orisande {

// The program's dialogs: Qt's message boxes and common dialogs.
class QtDialogs final : public Dialogs
{
public:
    // The default for buttons stands only in the base class: a call through a QtDialogs must name
    // them.
    MessageAnswer message(QWidget* parent, const QString& text, const QString& title,
                          MessageIcon icon, MessageButtons buttons) override;
    int choose(QWidget* parent, const QString& text, const QString& title, MessageIcon icon,
               const QStringList& buttons, int escapeIndex) override;
    std::optional<QString> saveFileName(QWidget* parent, const SaveFileOptions& options) override;
    bool print(QWidget* parent, QPrinter& printer) override;
    // paint must stay valid until this returns and draw the whole document at each call.
    void printPreview(QWidget* parent, QPrinter& printer,
                      const std::function<void(QPrinter&)>& paint) override;
    std::optional<FontChoice> font(QWidget* parent, const FontChoice& initial) override;
    std::optional<QColor> colour(QWidget* parent, const QColor& initial) override;
    void beep() override;
};

} // namespace orisande
