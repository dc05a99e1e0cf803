/*
 * Carries out the display entries of the reader's menu by changing the live settings record and
 * then having the window show the result. Menu entries are reached by names built from a number,
 * counted from 0 for font sizes and from 1 for sections. Nothing here writes to the settings
 * store.
 */
#include "settings/ui/DisplayCommands.h"

#include "common/ProgramFlags.h"
#include "common/ui/ReaderWindow.h"
#include "settings/ProgramSettings.h"

namespace orisande {
namespace {

QString FontEntryName(int entry)
{
    return QStringLiteral("mnuFont_%1").arg(entry);
}

QString ParaEntryName(int sections)
{
    return QStringLiteral("mnuPara_%1").arg(sections);
}

} // namespace

void FontSizeCommand(ReaderWindow& reader, int entry)
{
    if (entry < 0 || entry >= int(FontSizeEntrySizes.size()))
        return;
    // All entries are cleared because the old size may match none of them, as the default 12 does.
    for (int other = 0; other < int(FontSizeEntrySizes.size()); ++other)
        reader.checkMenuEntry(FontEntryName(other), false);
    reader.settings().Settings.FontSize = FontSizeEntrySizes[entry];
    reader.checkMenuEntry(FontEntryName(entry), true);
    reader.ApplyDisplaySettings();
}

void SectionsPerPageCommand(ReaderWindow& reader, int sections)
{
    if (sections < 1 || sections > SectionsPerPageEntries)
        return;
    // Raised only after the range check and lowered after the redraw; a return added in between
    // would leave it set.
    bool& updatingGotoList = reader.flags().UpdatingGotoList;
    updatingGotoList = true;
    for (int other = 1; other <= SectionsPerPageEntries; ++other)
        reader.checkMenuEntry(ParaEntryName(other), false);
    reader.settings().Settings.ParagraphsPerPage = qint16(sections);
    reader.checkMenuEntry(ParaEntryName(sections), true);
    reader.ApplyDisplaySettings();
    updatingGotoList = false;
}

void NoteWindowCommand(ReaderWindow& reader)
{
    bool& viewNote = reader.settings().Settings.ViewNote;
    viewNote = !viewNote;
    reader.checkMenuEntry(QStringLiteral("mnuView_2"), viewNote);
    reader.relayout();
}

// A stored number outside 1 to 10 leaves every entry unchecked.
void CheckSectionsPerPageEntry(ReaderWindow& reader)
{
    const int chosen = reader.settings().Settings.ParagraphsPerPage;
    for (int sections = 1; sections <= SectionsPerPageEntries; ++sections)
        reader.checkMenuEntry(ParaEntryName(sections), sections == chosen);
}

} // namespace orisande
