#include "shell/ui/FirstPageReport.h"

#include "common/ui/TextBox.h"
#include "shell/ui/frmMain.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>

namespace orisande {

FirstPageReport::FirstPageReport(frmMain* window, const QElapsedTimer& sinceStart)
    : QObject(window), m_sinceStart(sinceStart)
{
    connect(window, &frmMain::pageShown, this, [this, window] {
        if (m_watching)
            return;
        m_watching = true;
        QWidget* page = window->findChild<TextBox*>(QStringLiteral("txtMain"))->viewport();
        page->installEventFilter(this);
        page->update();
    });
}

bool FirstPageReport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_reported) {
        m_reported = true;
        QTimer::singleShot(0, this, [this] {
            const QString line = QStringLiteral("first page painted %1 ms after main()")
                                     .arg(double(m_sinceStart.nsecsElapsed()) / 1e6, 0, 'f', 1);
            std::fputs(line.toLocal8Bit().constData(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orisande
