// The main window's layout, in twips.
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "settings/ProgramSettings.h"
#include "shell/ui/frmMain.h"

#include <QAccessible>
#include <QGroupBox>
#include <QPushButton>
#include <QResizeEvent>
#include <cmath>

namespace orisande {
namespace {

// At 1440 twips to the inch, this is about 67 pixels on a 96 dpi screen.
constexpr int MinimumWindowTwips = 1000;
constexpr int OutOfSight = -20000;

} // namespace

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    relayout();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        relayout();
    // The caption names the page: a screen reader is told when it changes.
    if (event->type() == QEvent::WindowTitleChange) {
        QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
    }
}

// Raising a side to the minimum can itself bring a resize event and so a nested call. That one
// finds the side large enough and goes straight on to the layout, which ends the recursion.
void frmMain::relayout()
{
    if (isMinimized())
        return;
    if (TwipsWidth(this) < MinimumWindowTwips)
        SetTwipsWidth(this, MinimumWindowTwips);
    if (TwipsHeight(this) < MinimumWindowTwips)
        SetTwipsHeight(this, MinimumWindowTwips);
    MainFormResize();
}

void frmMain::MainFormResize()
{
    if (isMinimized())
        return;
    // Any single assignment may be refused (a negative height in a very small
    // window); the layout goes on with the next one.
    const QSize inside = InsideTwips(centralWidget());
    const int H = inside.height();
    const int W = inside.width();

    SetTwipsTop(m_famTextToLookFor, H - TwipsHeight(m_famTextToLookFor) - 50);
    SetTwipsTop(m_famMove, TwipsTop(m_famTextToLookFor));
    SetTwipsLeft(m_famPirsel, 0);
    SetTwipsTop(m_famPirsel, 0);
    SetTwipsWidth(m_famPirsel, W);
    SetTwipsHeight(m_famPirsel, H - TwipsHeight(m_famTextToLookFor) - 100);
    SetTwipsTop(m_famQuery, TwipsTop(m_famMove));
    SetTwipsTop(m_famGoTo, TwipsTop(m_famMove));

    SetTwipsLeft(m_txtMain, 50);
    SetTwipsWidth(m_txtMain, TwipsWidth(m_famPirsel) - 100);
    SetTwipsTop(m_txtMain, 150);
    const int pageTopMargin = int(std::lround(1.5 * TwipsTop(m_txtMain)));

    if (m_settings.Settings.ViewNote) {
        SetTwipsHeight(m_txtNote, m_settings.Settings.NoteHeight);
        SetTwipsHeight(m_txtMain, TwipsHeight(m_famPirsel) - pageTopMargin -
                                      TwipsHeight(m_txtNote) - TwipsHeight(m_cmdBar));
        SetTwipsLeft(m_txtNote, TwipsLeft(m_txtMain));
        SetTwipsWidth(m_txtNote, TwipsWidth(m_txtMain));
        SetTwipsTop(m_txtNote,
                    TwipsTop(m_txtMain) + TwipsHeight(m_txtMain) + TwipsHeight(m_cmdBar));
        SetTwipsLeft(m_cmdBar, TwipsLeft(m_txtMain));
        SetTwipsWidth(m_cmdBar, TwipsWidth(m_txtMain));
        SetTwipsTop(m_cmdBar, TwipsTop(m_txtNote) - TwipsHeight(m_cmdBar));
        m_txtNote->show();
        m_cmdBar->show();
    } else {
        SetTwipsHeight(m_txtNote, m_settings.Settings.NoteHeight);
        SetTwipsHeight(m_txtMain, TwipsHeight(m_famPirsel) - pageTopMargin);
        SetTwipsLeft(m_txtNote, OutOfSight);
        SetTwipsLeft(m_cmdBar, OutOfSight);
        // Out of sight is hidden too, so the pane's keys never act.
        m_txtNote->hide();
        m_cmdBar->hide();
    }
    // Tab follows the screen as laid out: the bar between page and note.
    arrangeTabOrder();
}

} // namespace orisande
