// The main window's resize handling.
#include "common/FitToArea.h"
#include "common/ui/TwipsGeometry.h"
#include "settings/ProgramSettings.h"
#include "shell/ui/MainControls.h"
#include "shell/ui/frmMain.h"

#include <QAccessible>
#include <QResizeEvent>
#include <QScreen>

namespace orisande {
namespace {

// The smallest width, and the smallest height, that relayout() lets the window keep.
constexpr int MinimumWindowTwips = 1000;

} // namespace

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    relayout();
}

// relayout() does nothing while the window is minimized, so the change of state on its return is
// what brings the layout up to date.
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

// Enlarging the window can lead back here through resizeEvent(). The limits are applied before the
// layout, so the controls are laid out in the final size.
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

// A minimized, maximized or full-screen window is left alone, as its size is not its own.
void frmMain::fitToScreen()
{
    const QScreen* shownOn = screen();
    if (!shownOn || isMinimized() || isMaximized() || isFullScreen())
        return;
    const QRect inside = geometry();
    const QRect frame = frameGeometry();
    // For example, an inside edge at 108 and a frame edge at 100 give a left margin of 8. Frame
    // and inside are both read before anything moves.
    const QMargins decorations(inside.left() - frame.left(), inside.top() - frame.top(),
                               frame.right() - inside.right(), frame.bottom() - inside.bottom());
    const QRect fitted = FitToArea(inside, decorations, shownOn->availableGeometry());
    if (fitted == inside)
        return; // the window keeps its twips as set
    // move() places the frame while resize() sets the inside, so the margins come off the position
    // but not off the size.
    move(fitted.left() - decorations.left(), fitted.top() - decorations.top());
    resize(fitted.size());
}

void frmMain::MainFormResize()
{
    if (isMinimized())
        return;
    m_controls->layOut(m_settings.Settings.ViewNote, m_settings.Settings.NoteHeight);
}

} // namespace orisande
