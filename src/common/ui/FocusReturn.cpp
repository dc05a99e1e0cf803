#include "common/ui/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace orisande {
namespace {

// Windows that come and go with the reader's own focus: menus, drop-down
// lists, tool tips.
bool takesPartInFocus(const QWidget* widget)
{
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

} // namespace

FocusReturn::FocusReturn(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("focusReturn"));
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Spontaneous ones are the window system's: minimising and restoring.
    if ((type == QEvent::Show || type == QEvent::Hide) && !event->spontaneous() &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (takesPartInFocus(widget)) {
            if (type == QEvent::Show)
                windowShown(widget);
            else
                windowHidden(widget);
        }
    }
    return QObject::eventFilter(watched, event);
}

void FocusReturn::windowShown(QWidget* window)
{
    ++m_windowsShown; // a return still pending gives way to the new window
    QWidget* opener = QApplication::activeWindow();
    if (!opener || opener == window)
        return;
    if (!m_openers.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] { m_openers.remove(window); });
    m_openers.insert(window, opener);
}

void FocusReturn::windowHidden(QWidget* window)
{
    const QPointer<QWidget> opener = m_openers.take(window);
    // By the hide the widget no longer counts as active; its window system
    // window still holds the focus when the window was the reader's.
    const bool wasActive =
        QApplication::activeWindow() == window ||
        (window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle());
    if (!opener || !wasActive)
        return;
    const QPointer<QWidget> control = opener->focusWidget();
    const QPointer<QWidget> closed = window;
    // After the hide is over, unless another window has been shown or the
    // reader or the window system has activated one meanwhile.
    QTimer::singleShot(0, opener, [this, opener, control, closed, shown = m_windowsShown] {
        QWidget* active = QApplication::activeWindow();
        if (shown != m_windowsShown || !opener->isVisible() ||
            (active && active != opener && active != closed))
            return;
        opener->activateWindow();
        if (control && control->window() == opener && control->isVisible() && control->isEnabled())
            control->setFocus(Qt::ActiveWindowFocusReason);
    });
}

} // namespace orisande
