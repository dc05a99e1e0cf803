// The main window's operations as the program's other windows see them, and its display marks.
#include "common/ui/TextBox.h"
#include "navigation/ui/frmHeaders.h"
#include "settings/ProgramSettings.h"
#include "settings/ui/ApplyDisplaySettings.h"
#include "settings/ui/DisplayCommands.h"
#include "shell/ui/MainControls.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindowViews.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QLineEdit>

namespace orisande {

// Goes straight to the find box and starts no search here.
void frmMain::setFindText(const QString& text)
{
    m_controls->txtFind->setText(text);
}

QString frmMain::noteText() const
{
    return m_controls->txtNote->text();
}

// The window is activated first, since a box given the focus in an inactive window takes no keys
// until that window is active. The start is set before the length.
void frmMain::selectInNote(int start, int length)
{
    activateWindow();
    m_controls->txtNote->setFocus();
    m_controls->txtNote->setSelStart(start);
    m_controls->txtNote->setSelLength(length);
}

// Both boxes get their font before the page is written again. zoomTo() also ends here, so a new
// size must be in the settings before this runs.
void frmMain::ApplyDisplaySettings()
{
    ApplyDisplayFont(m_controls->txtMain, m_settings.Settings);
    ApplyDisplayFont(m_controls->txtNote, m_settings.Settings);
    showDisplayMarks();
    WriteTextToScreen();
}

// A name with no menu entry is passed over, so the callers can loop over numbered names.
void frmMain::checkMenuEntry(const QString& objectName, bool checked)
{
    if (QAction* entry = menuEntry(objectName))
        SetMenuChecked(entry, checked);
}

// With ParagraphsPerPage at 3, mnuPara_3 is marked and the other mnuPara entries are cleared. A
// value outside the range of the loop leaves them all cleared.
void frmMain::showDisplayMarks()
{
    checkMenuEntry(QStringLiteral("mnuView_2"), m_settings.Settings.ViewNote);
    for (int sections = 1; sections <= SectionsPerPageEntries; ++sections)
        checkMenuEntry(QStringLiteral("mnuPara_%1").arg(sections),
                       sections == m_settings.Settings.ParagraphsPerPage);
}

// Entries count from 0 here, unlike the mnuPara entries, which count from 1.
void frmMain::checkFontSizeEntry(int entry)
{
    for (int other = 0; other < int(FontSizeEntrySizes.size()); ++other)
        checkMenuEntry(QStringLiteral("mnuFont_%1").arg(other), other == entry);
}

void frmMain::showHeadersIndex()
{
    ShowHeadersIndex(m_views->navigation);
}

} // namespace orisande
