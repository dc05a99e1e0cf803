#include "settings/ui/DisplayCommands.h"

#include "common/ProgramFlags.h"
#include "settings/SettingsRecord.h"
#include "settings/ui/ApplyDisplaySettings.h"
#include "shell/ui/frmMain.h"

#include <QAction>

namespace orisande {
namespace {

void SetCheck(frmMain* main, const QString& name, bool checked)
{
    if (QAction* entry = main->menuEntry(name)) {
        entry->setCheckable(true);
        entry->setChecked(checked);
    }
}

QString FontEntryName(int entry)
{
    return QStringLiteral("mnuFont_%1").arg(entry);
}

QString ParaEntryName(int sections)
{
    return QStringLiteral("mnuPara_%1").arg(sections);
}

} // namespace

void FontSizeCommand(int entry)
{
    if (entry < 0 || entry >= int(FontSizeEntrySizes.size()))
        return;
    frmMain* main = MainWindow();
    if (!main)
        return;
    for (int other = 0; other < int(FontSizeEntrySizes.size()); ++other)
        SetCheck(main, FontEntryName(other), false);
    Settings.FontSize = FontSizeEntrySizes[entry];
    SetCheck(main, FontEntryName(entry), true);
    ApplyDisplaySettings();
}

void SectionsPerPageCommand(int sections)
{
    if (sections < 1 || sections > SectionsPerPageEntries)
        return;
    frmMain* main = MainWindow();
    if (!main)
        return;
    UpdatingGotoList = true;
    for (int other = 1; other <= SectionsPerPageEntries; ++other)
        SetCheck(main, ParaEntryName(other), false);
    Settings.ParagraphsPerPage = qint16(sections);
    SetCheck(main, ParaEntryName(sections), true);
    ApplyDisplaySettings();
    UpdatingGotoList = false;
}

void NoteWindowCommand()
{
    frmMain* main = MainWindow();
    if (!main)
        return;
    Settings.ViewNote = !Settings.ViewNote;
    SetCheck(main, QStringLiteral("mnuView_2"), Settings.ViewNote);
    main->relayout();
}

void CheckSectionsPerPageEntry()
{
    frmMain* main = MainWindow();
    if (!main)
        return;
    for (int sections = 1; sections <= SectionsPerPageEntries; ++sections)
        SetCheck(main, ParaEntryName(sections), sections == Settings.ParagraphsPerPage);
}

} // namespace orisande
