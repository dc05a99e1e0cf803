/*
 * Limits returns to the front by counting them in runs. An event filter on the application raises
 * a flag on key and mouse presses; the next request consumes it and starts a new run.
 */
#include "search/ui/FrontReturnGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

namespace orisande {
namespace {

constexpr int MostReturnsInARun = 3;
constexpr qint64 RunGapMs = 1000;

bool readerActed = false;

class ReaderInputWatcher final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            readerActed = true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

void watchReaderInput()
{
    static bool installed = false;
    // With no application object yet nothing is marked as installed, so a later call tries again.
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new ReaderInputWatcher(app));
}

} // namespace

bool FrontReturnAllowed()
{
    watchReaderInput();
    static QElapsedTimer sinceLastReturn;
    static int returnsInRun = 0;
    // Requests at 0, 200, 400 and 600 ms give true, true, true, false. A refused request restarts
    // the clock too, so the pause of over a second counts from the latest request.
    if (readerActed || !sinceLastReturn.isValid() || sinceLastReturn.elapsed() > RunGapMs)
        returnsInRun = 0;
    readerActed = false;
    sinceLastReturn.restart();
    return ++returnsInRun <= MostReturnsInARun;
}

} // namespace orisande
