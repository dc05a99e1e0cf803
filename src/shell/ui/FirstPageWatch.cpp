/*
 * Waits for the window's first pageShown, then for the next paint of the text viewport, and then
 * queues the callback.
 */
#include "shell/ui/FirstPageWatch.h"

#include "common/ui/TextBox.h"
#include "shell/ui/frmMain.h"

#include <QEvent>
#include <QTimer>

namespace orisande {

FirstPageWatch::FirstPageWatch(frmMain* window, std::function<void()> then)
    : QObject(window), m_then(std::move(then))
{
    connect(window, &frmMain::pageShown, this, [this, window] {
        if (m_watching)
            return;
        m_watching = true;
        QWidget* page = window->findChild<TextBox*>(QStringLiteral("txtMain"))->viewport();
        page->installEventFilter(this);
        // Requests a paint, in case none is pending.
        page->update();
    });
}

bool FirstPageWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_done) {
        m_done = true;
        // The filter sees the event before the viewport handles it; the zero timer lets that paint
        // finish first.
        QTimer::singleShot(0, this, [this] { m_then(); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orisande
