/*
 * Both shorthands end in the virtual message(), the first by way of the second, and drop the
 * answer it returns.
 */
#include "common/ui/Dialogs.h"

#include "common/Titles.h"

namespace orisande {

void Dialogs::ShowInformation(QWidget* parent, const QString& text)
{
    ShowInformation(parent, text, ProductTitle);
}

void Dialogs::ShowInformation(QWidget* parent, const QString& text, const QString& title)
{
    message(parent, text, title, MessageIcon::Information, MessageButtons::Ok);
}

} // namespace orisande
