#pragma once

#include <QPointer>

namespace orisande {

class frmMain;

// Ends the program as File, Exit does, when the reader is not there to be
// asked (SIGTERM, SIGINT, SIGHUP): an open message box or dialog is
// dismissed, then the main window (window) closes quietly, writing the
// pending note and the settings. Before the main window has started, the
// request is only noted, for main() to end the run once the load is over.
void EndAsExit(const QPointer<frmMain>& window);
// Whether EndAsExit() has been called in this run.
bool EndRequested();
// For tests: forgets an earlier request.
void ResetEndRequest();

} // namespace orisande
