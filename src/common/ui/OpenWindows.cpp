/*
 * Keeps at most one window for each kind, keyed by its meta-object. The QPointers turn null when a
 * window is deleted elsewhere, so closeAll() and remove() never delete it twice.
 */
#include "common/ui/OpenWindows.h"

namespace orisande {

OpenWindows::~OpenWindows()
{
    closeAll();
}

void OpenWindows::closeAll()
{
    for (const QPointer<QWidget>& window : std::as_const(m_windows))
        delete window.data();
    m_windows.clear();
}

QWidget* OpenWindows::find(const QMetaObject* kind) const
{
    QWidget* window = m_windows.value(kind).data();
    // A hidden window counts as closed, so show() makes a new one.
    return window && window->isVisible() ? window : nullptr;
}

void OpenWindows::remove(const QMetaObject* kind)
{
    const QPointer<QWidget> window = m_windows.take(kind);
    if (!window)
        return;
    window->close();
    // At once, so that only the fresh copy is ever seen.
    delete window.data();
}

void OpenWindows::bringToFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace orisande
