#pragma once

#include "common/Cp1252.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orisande {

inline const QString FeastSaveTitle = QStringLiteral("Save Feast Writings");
// Where the reader puts a page break in the word processor: 83 characters.
inline const QString PageBreakMarker = QStringLiteral(
    "---------INSERT PAGE BEARK HERE (HIGHLIGHT THIS LINE AND PRESS CTRL+ENTER)---------");

// The programme: every block from entry 1 on, each followed by an empty
// line, the marker line and another empty line.
QString ComposeProgramme(const QStringList& writings);
// The same as the file holds it: Windows-1252 bytes.
QByteArray ProgrammeFileBytes(const QStringList& writings);
// Those bytes, with the number of characters that became "?".
Cp1252Encoding ProgrammeFileEncoding(const QStringList& writings);

// The notice after a saved programme, naming the file's full path.
QString ProgrammeSavedMessage(const QString& path);

} // namespace orisande
