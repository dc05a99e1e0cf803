#pragma once

#include "common/Cp1252.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace orisande {

// What an export reads from the main window at the moment of the command.
struct ExportInputs
{
    QString caption;  // the window caption
    QString pageText; // the page box, CR LF line breaks
    QString noteText; // the note box
    QVariant page;    // the page field of the current record (null allowed)
};

// The exported text: caption, empty line, page text, empty line, page
// reference, then "Your Note:" and the note when the note has more than one
// character, and a final CR LF.
QString ComposeExportText(const ExportInputs& inputs);
// The same as the file holds it: Windows-1252 bytes, with the number of
// characters that became "?".
Cp1252Encoding ExportFileEncoding(const ExportInputs& inputs);

} // namespace orisande
