#pragma once

#include <QObject>

class QSocketNotifier;

namespace orisande {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C in a
// terminal) into the Qt signal received(), delivered by the event loop on
// the user-interface thread: the signal handler only writes the signal's
// number to a pipe that a QSocketNotifier watches. One at a time; the
// destructor gives the three signals their default handling back.
class EndSignals final : public QObject
{
    Q_OBJECT

public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;
    Q_DISABLE_COPY_MOVE(EndSignals)

    // False when the pipe or the handlers could not be set up.
    bool isInstalled() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace orisande
