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

} // namespace

ActivationWatcher::ActivationWatcher(QWidget* window) : QObject(window), m_window(window)
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &ActivationWatcher::focusWindowChanged);
}

void ActivationWatcher::focusWindowChanged(QWindow* focused)
{
    if (!focused || !m_window || !m_window->isVisible())
        return;
    if (m_window->windowHandle() == focused)
        return;
    QWidget* other = widgetOf(focused);
    if (isModalWait(focused, other) || QApplication::activeModalWidget())
        return;
    // A window that belongs to the watched one (its own tool window) is part of it.
    if (other && other != m_window && m_window->isAncestorOf(other))
        return;
    Q_EMIT otherWindowActivated(other);
}

} // namespace orisande
