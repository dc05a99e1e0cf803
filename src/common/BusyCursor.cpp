#include "common/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

namespace orisande {
namespace {

// The pointer is the windows' thread's, in a program with windows; another
// thread (the book opened ahead at the start) leaves it alone.
bool haveGuiApplication()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication*>(application) != nullptr &&
           QThread::currentThread() == application->thread();
}

} // namespace

BusyCursor::BusyCursor()
{
    if (haveGuiApplication())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    if (haveGuiApplication())
        QGuiApplication::restoreOverrideCursor();
}

void ShowBusyUntilIdle()
{
    if (!haveGuiApplication())
        return;
    // While the hourglass shows already (an earlier wait of this step, or a
    // BusyCursor around it), a wait adds nothing.
    const QCursor* shown = QGuiApplication::overrideCursor();
    if (shown && shown->shape() == Qt::WaitCursor)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [] { QGuiApplication::restoreOverrideCursor(); });
}

} // namespace orisande
