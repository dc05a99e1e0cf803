#include "output/ui/ExportText.h"

#include "output/OutputTexts.h"
#include "output/ui/SaveTextFile.h"

namespace orisande {

void ExportText(QWidget* parent, const ExportInputs& inputs)
{
    SaveTextFile(parent, ExportDialogTitle, ExportFileBytes(inputs));
}

} // namespace orisande
