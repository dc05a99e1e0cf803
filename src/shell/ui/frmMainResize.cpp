// The main window's resize handling.
#include "common/ui/TwipsGeometry.h"
#include "settings/ProgramSettings.h"
#include "shell/ui/MainControls.h"
#include "shell/ui/frmMain.h"

#include <QAccessible>
#include <QResizeEvent>

namespace orisande {
namespace {

constexpr int MinimumWindowTwips = 1000;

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
    m_controls->layOut(m_settings.Settings.ViewNote, m_settings.Settings.NoteHeight);
}

} // namespace orisande
