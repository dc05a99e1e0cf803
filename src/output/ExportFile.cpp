/*
 * Composes the text of an export and encodes it, with the encoder working on the composer's result
 * so that both forms have the same content.
 */
#include "output/ExportFile.h"

#include "common/Cp1252.h"
#include "common/LineBreaks.h"
#include "output/OutputTexts.h"
#include "output/PageReference.h"

namespace orisande {

QString ComposeExportText(const ExportInputs& inputs)
{
    QString text =
        inputs.caption + CrLf + CrLf + inputs.pageText + CrLf + CrLf + PageReference(inputs.page);
    // The note follows the page reference on the same line.
    if (inputs.noteText.size() > 1)
        text += QStringLiteral("Your Note:") + CrLf + inputs.noteText;
    // Ends the page reference's line, or the note's if there is one.
    return text + CrLf;
}

Cp1252Encoding ExportFileEncoding(const ExportInputs& inputs)
{
    return EncodeCp1252Counting(ComposeExportText(inputs));
}

} // namespace orisande
