/*
 * Words and shows the notice that counts characters replaced by "?" in a written file; a count of
 * zero or less shows no dialog.
 */
#include "output/ui/ReplacedCharactersNotice.h"

#include "common/ui/Dialogs.h"

namespace orisande {

QString ReplacedCharactersMessage(int count)
{
    return QString::number(count) +
           QStringLiteral(" characters could not be written in the Windows-1252 character set and "
                          "were written as \"?\".");
}

void ReportReplacedCharacters(Dialogs& dialogs, QWidget* parent, int count)
{
    if (count > 0)
        dialogs.ShowInformation(parent, ReplacedCharactersMessage(count));
}

} // namespace orisande
