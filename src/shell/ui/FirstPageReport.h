#pragma once

#include <QElapsedTimer>

namespace orisande {

class frmMain;

// The start-up option --report-first-page: once the main window's first page
// has been painted, prints how long that took from the start of the program
// (sinceStart) and ends the event loop.
void ReportFirstPage(frmMain* window, const QElapsedTimer& sinceStart);

} // namespace orisande
