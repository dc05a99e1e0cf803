/*
 * Encodes the text before asking for a file, and mentions replaced characters only when the save
 * ended as written; any other outcome brings no such notice.
 */
#include "output/ui/ExportText.h"

#include "output/OutputTexts.h"
#include "output/ui/ReplacedCharactersNotice.h"
#include "output/ui/SaveTextFile.h"

namespace orisande {

void ExportText(Dialogs& dialogs, QWidget* parent, const ExportInputs& inputs)
{
    const Cp1252Encoding file = ExportFileEncoding(inputs);
    if (SaveTextFile(dialogs, parent, ExportDialogTitle, file.bytes).outcome ==
        SaveOutcome::Written)
        ReportReplacedCharacters(dialogs, parent, file.replaced);
}

} // namespace orisande
