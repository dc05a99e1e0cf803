#include "settings/ui/DisplayCommands.h"

#include "common/ProgramFlags.h"
#include "common/ui/ReaderWindow.h"
#include "settings/SettingsRecord.h"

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
    for (int other = 0; other < int(FontSizeEntrySizes.size()); ++other)
        reader.checkMenuEntry(FontEntryName(other), false);
    Settings.FontSize = FontSizeEntrySizes[entry];
    reader.checkMenuEntry(FontEntryName(entry), true);
    reader.ApplyDisplaySettings();
}

void SectionsPerPageCommand(ReaderWindow& reader, int sections)
{
    if (sections < 1 || sections > SectionsPerPageEntries)
        return;
    bool& updatingGotoList = reader.flags().UpdatingGotoList;
    updatingGotoList = true;
    for (int other = 1; other <= SectionsPerPageEntries; ++other)
        reader.checkMenuEntry(ParaEntryName(other), false);
    Settings.ParagraphsPerPage = qint16(sections);
    reader.checkMenuEntry(ParaEntryName(sections), true);
    reader.ApplyDisplaySettings();
    updatingGotoList = false;
}

void NoteWindowCommand(ReaderWindow& reader)
{
    Settings.ViewNote = !Settings.ViewNote;
    reader.checkMenuEntry(QStringLiteral("mnuView_2"), Settings.ViewNote);
    reader.relayout();
}

void CheckSectionsPerPageEntry(ReaderWindow& reader)
{
    for (int sections = 1; sections <= SectionsPerPageEntries; ++sections)
        reader.checkMenuEntry(ParaEntryName(sections), sections == Settings.ParagraphsPerPage);
}

} // namespace orisande
