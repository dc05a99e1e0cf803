#include "common/ui/ActivationWatcher.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace orisande {
namespace {

QWidget* widgetOf(QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

bool isModalWait(const QWindow* window, const QWidget* widget)
{
    if (window->modality() != Qt::NonModal)
        return true;
    return widget && (widget->isModal() || widget->windowType() == Qt::Popup);
}

const char* const KeepsInFrontProperty = "orisandeKeepsInFront";

} // namespace

ActivationWatcher::ActivationWatcher(QWidget* window, Role role)
    : QObject(window), m_window(window), m_role(role)
{
    if (role == Role::KeepsInFront)
        window->setProperty(KeepsInFrontProperty, true);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &ActivationWatcher::focusWindowChanged);
}

void ActivationWatcher::focusWindowChanged(QWindow* focused)
{
    if (!focused || !m_window || !m_window->isVisible())
        return;
    if (m_window->windowHandle() == focused) {
        m_hadActivation = true;
        return;
    }
    // A window that has not been active yet has lost nothing: closing a menu
    // hands the activation back to the main window just after a window chosen
    // in it has been shown.
    if (!m_hadActivation)
        return;
    QWidget* other = widgetOf(focused);
    // A window that is none of the program's windows belongs to another
    // program (or is a platform's own dialog): nothing of the program's.
    if (!other || isModalWait(focused, other) || QApplication::activeModalWidget())
        return;
    // A window that belongs to the watched one (its own tool window) is part of it.
    if (other != m_window && m_window->isAncestorOf(other))
        return;
    // Two windows that both take the activation back would trade it without
    // end; the one the reader turned to last keeps it.
    if (m_role == Role::KeepsInFront && keepsInFront(other))
        return;
    Q_EMIT otherWindowActivated(other);
}

bool FocusMovesWithinProgram(Qt::FocusReason reason)
{
    // The menu bar takes the focus while its menus are worked by keys.
    if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
        return false;
    if (reason != Qt::ActiveWindowFocusReason)
        return true;
    // The activation has already gone where it goes: nowhere in the program
    // when another application took it.
    QWidget* active = QApplication::activeWindow();
    if (!active || QApplication::activeModalWidget())
        return false;
    const QWindow* handle = active->windowHandle();
    return !(handle && isModalWait(handle, active));
}

bool ActivationWatcher::keepsInFront(const QWidget* window)
{
    return window && window->property(KeepsInFrontProperty).toBool();
}

} // namespace orisande
