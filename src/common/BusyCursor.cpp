#include "common/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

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

} // namespace orisande
