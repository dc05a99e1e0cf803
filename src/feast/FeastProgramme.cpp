/*
 * Joins the chosen blocks into one text, encodes it as Windows-1252 for the file, and words the
 * notice shown after saving.
 */
#include "feast/FeastProgramme.h"

#include "common/Cp1252.h"
#include "common/LineBreaks.h"

#include <QFileInfo>

namespace orisande {

QString ComposeProgramme(const QStringList& writings)
{
    // With only the placeholder in the list the loop never runs and the text stays empty. Two
    // blocks give two markers, the second one after the last block.
    QString text;
    // Entry 0 is the list's empty placeholder, never a block.
    for (qsizetype i = 1; i < writings.size(); ++i)
        text += writings.at(i) + CrLf + CrLf + PageBreakMarker + CrLf + CrLf;
    return text;
}

QByteArray ProgrammeFileBytes(const QStringList& writings)
{
    return ProgrammeFileEncoding(writings).bytes;
}

Cp1252Encoding ProgrammeFileEncoding(const QStringList& writings)
{
    return EncodeCp1252Counting(ComposeProgramme(writings));
}

QString ProgrammeSavedMessage(const QString& path)
{
    return QStringLiteral("Done. Now exit this program and go to your copy of Microsoft Word, or "
                          "Lotus Word Pro, or WordPerfect etc. and load the file: ") +
           CrLf + CrLf + QFileInfo(path).absoluteFilePath() + QStringLiteral(" to edit it.");
}

} // namespace orisande
