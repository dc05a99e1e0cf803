/*
 * Gives a FirstPageWatch a callback that prints the elapsed milliseconds and ends the event loop
 * with exit code 0.
 */
#include "shell/ui/FirstPageReport.h"

#include "shell/ui/FirstPageWatch.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>

namespace orisande {

void ReportFirstPage(frmMain* window, const QElapsedTimer& sinceStart)
{
    // The timer is captured by value because the callback runs after this function has returned.
    new FirstPageWatch(window, [sinceStart] {
        const QString line = QStringLiteral("first page painted %1 ms after main()")
                                 .arg(double(sinceStart.nsecsElapsed()) / 1e6, 0, 'f', 1);
        std::fputs(line.toLocal8Bit().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

} // namespace orisande
