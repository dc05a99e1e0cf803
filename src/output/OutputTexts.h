#pragma once

#include <QString>

namespace orisande {

// The save dialog of the export and of the Feast programme offers one filter.
inline const QString TextFileFilter = QStringLiteral("Text File (*.txt)|*.txt");
inline const QString ExportDialogTitle = QStringLiteral("Save text (All)");
inline const QString OverwriteQuestion = QStringLiteral("File Exists. Overwrite it?");
inline const QString TempWindowCaption = QStringLiteral("Temporary Window");
inline const QString HighlightFirstMessage = QStringLiteral("Please highlight some test first");

} // namespace orisande
