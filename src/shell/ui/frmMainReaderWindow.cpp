// The main window's operations as the program's other windows see them.
#include "common/ui/TextBox.h"
#include "navigation/ui/frmHeaders.h"
#include "settings/ProgramSettings.h"
#include "settings/ui/ApplyDisplaySettings.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QLineEdit>

namespace orisande {

QString frmMain::findText() const
{
    return m_txtFind->text();
}

void frmMain::setFindText(const QString& text)
{
    m_txtFind->setText(text);
}

QString frmMain::noteText() const
{
    return m_txtNote->text();
}

// The call may come from another window, so this one is activated before the note box takes the
// focus. The start is set first because the length counts from it.
void frmMain::selectInNote(int start, int length)
{
    activateWindow();
    m_txtNote->setFocus();
    m_txtNote->setSelStart(start);
    m_txtNote->setSelLength(length);
}

void frmMain::ApplyDisplaySettings()
{
    ApplyDisplayFont(m_txtMain, m_settings.Settings);
    ApplyDisplayFont(m_txtNote, m_settings.Settings);
    // The page is written again only after both boxes have their new font.
    WriteTextToScreen();
}

void frmMain::checkMenuEntry(const QString& objectName, bool checked)
{
    // A name with no menu entry is passed over silently, so a misspelt one shows no error.
    if (QAction* entry = menuEntry(objectName))
        SetMenuChecked(entry, checked);
}

void frmMain::showHeadersIndex()
{
    ShowHeadersIndex(*this);
}

} // namespace orisande
