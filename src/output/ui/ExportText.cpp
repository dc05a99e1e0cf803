#include "output/ui/ExportText.h"

#include "output/OutputTexts.h"
#include "output/ui/ReplacedCharactersNotice.h"
#include "output/ui/SaveTextFile.h"

namespace orisande {

void ExportText(QWidget* parent, const ExportInputs& inputs)
{
    const Cp1252Encoding file = ExportFileEncoding(inputs);
    if (SaveTextFile(parent, ExportDialogTitle, file.bytes).outcome == SaveOutcome::Written)
        ReportReplacedCharacters(parent, file.replaced);
}

} // namespace orisande
