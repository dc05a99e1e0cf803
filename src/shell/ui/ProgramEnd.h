#pragma once

#include <QObject>
#include <QPointer>

namespace orisande {

class frmMain;

// Ends the program as File, Exit does, when the reader is not there to be
// asked (SIGTERM, SIGINT, SIGHUP). The start-up holds one for the run.
class ProgramEnd final : public QObject
{
public:
    ProgramEnd() = default;
    Q_DISABLE_COPY_MOVE(ProgramEnd)

    // An open message box or dialog is dismissed, then the main window
    // (window) closes quietly, writing the pending note and the settings.
    // Before the main window has started, the request is only noted, for the
    // start-up to end the run once the load is over.
    void EndAsExit(const QPointer<frmMain>& window);
    // Whether EndAsExit() has been called.
    bool EndRequested() const { return m_requested; }

private:
    bool m_requested = false;
};

} // namespace orisande
