#include "common/ui/Dialogs.h"

#include "common/Titles.h"
#include "common/ui/QtDialogs.h"

namespace orisande {
namespace {

std::unique_ptr<Dialogs>& provider()
{
    static std::unique_ptr<Dialogs> instance = std::make_unique<QtDialogs>();
    return instance;
}

} // namespace

Dialogs& dialogs()
{
    return *provider();
}

std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> replacement)
{
    std::unique_ptr<Dialogs> previous = std::move(provider());
    provider() = replacement ? std::move(replacement) : std::make_unique<QtDialogs>();
    return previous;
}

void ShowInformation(QWidget* parent, const QString& text)
{
    ShowInformation(parent, text, ProductTitle);
}

void ShowInformation(QWidget* parent, const QString& text, const QString& title)
{
    dialogs().message(parent, text, title, MessageIcon::Information, MessageButtons::Ok);
}

} // namespace orisande
