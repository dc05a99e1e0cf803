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
    static bool showing = false;
    if (showing || !haveGuiApplication())
        return;
    showing = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        QGuiApplication::restoreOverrideCursor();
        showing = false;
    });
}

} // namespace orisande
