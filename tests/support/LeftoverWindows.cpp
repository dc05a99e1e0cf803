/*
 * Clears out surviving "frm" windows between tests and reports their names.
 */
#include "support/LeftoverWindows.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace orisande::test {

QStringList DeleteLeftoverWindows()
{
    // Windows already due for deletion through deleteLater() go first, so they are not reported.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList names;
    QList<QPointer<QWidget>> leftOver;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName().startsWith(QLatin1String("frm"))) {
            names << window->objectName();
            leftOver << window;
        }
    }
    // Deleting one window also deletes its child windows; their QPointers turn null, and deleting
    // null does nothing.
    for (const QPointer<QWidget>& window : leftOver)
        delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    names.sort();
    return names;
}

} // namespace orisande::test
