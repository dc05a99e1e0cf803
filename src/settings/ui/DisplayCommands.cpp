/*
 * Each command changes the settings in memory first and then has the window show them, because the
 * host's calls take no values.
 */
#include "settings/ui/DisplayCommands.h"

#include "common/ProgramFlags.h"
#include "settings/ProgramSettings.h"
#include "settings/ui/DisplayHost.h"

namespace orisande {

bool FontSizeCommand(DisplayHost& reader, int entry)
{
    if (entry < 0 || entry >= int(FontSizeEntrySizes.size()))
        return false;
    reader.settings().Settings.FontSize = FontSizeEntrySizes[entry];
    reader.ApplyDisplaySettings();
    return true;
}

void SectionsPerPageCommand(DisplayHost& reader, int sections)
{
    if (sections < 1 || sections > SectionsPerPageEntries)
        return;
    // A reference into the host's flags, so that code running inside ApplyDisplaySettings sees the
    // flag raised.
    bool& updatingGotoList = reader.flags().UpdatingGotoList;
    updatingGotoList = true;
    reader.settings().Settings.ParagraphsPerPage = qint16(sections);
    reader.ApplyDisplaySettings();
    updatingGotoList = false;
}

void NoteWindowCommand(DisplayHost& reader)
{
    bool& viewNote = reader.settings().Settings.ViewNote;
    viewNote = !viewNote;
    reader.relayout();
}

} // namespace orisande
