#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace orisande {

class frmMain;

// The start-up option --report-first-page: once the main window's first page
// has been painted, prints how long that took from the start of the program
// (sinceStart) and ends the event loop. A child of the window.
class FirstPageReport final : public QObject
{
public:
    FirstPageReport(frmMain* window, const QElapsedTimer& sinceStart);
    Q_DISABLE_COPY_MOVE(FirstPageReport)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer m_sinceStart;
    bool m_watching = false;
    bool m_reported = false;
};

} // namespace orisande
