#include "common/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

namespace orisande {
namespace {

bool haveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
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
