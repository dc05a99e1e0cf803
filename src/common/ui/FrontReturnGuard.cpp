/*
 * Limits how often the front may be taken back in quick succession. The event filter only notes
 * that the reader acted; FrontReturnAllowed uses that note and the time since the last call to
 * start a new run, then clears it.
 */
#include "common/ui/FrontReturnGuard.h"

#include <QCoreApplication>
#include <QEvent>

namespace orisande {
namespace {

constexpr int MostReturnsInARun = 3;
constexpr qint64 RunGapMs = 1000;

} // namespace

bool FrontReturnGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        m_readerActed = true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool FrontReturnGuard::FrontReturnAllowed()
{
    // The reader's input is watched from the first return on; the filter
    // goes with the guard.
    if (!m_watching && QCoreApplication::instance()) {
        m_watching = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
    if (m_readerActed || !m_sinceLastReturn.isValid() || m_sinceLastReturn.elapsed() > RunGapMs)
        m_returnsInRun = 0;
    m_readerActed = false;
    m_sinceLastReturn.restart();
    // Refused calls count and restart the timer too: calls 200 ms apart give true three times,
    // then false until a longer pause or some input.
    return ++m_returnsInRun <= MostReturnsInARun;
}

} // namespace orisande
