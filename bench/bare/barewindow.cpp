// The bare window of the start-up benchmark, a program of its own that links
// Qt alone: a QMainWindow with a menu bar of the program's six titles and a
// QPlainTextEdit holding the program's first page, at the program's size (90%
// of the screen, 5% from its top left corner). It prints the time from its
// main() to the first paint of the text and ends; then its anonymous memory.
//
//     bench_barewindow FILE       (FILE: the first page, UTF-8)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace {

// RssAnon from /proc/self/status, in kB; -1 when it cannot be read.
long anonymousMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

class FirstPaint final : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer& sinceMain) : m_sinceMain(sinceMain) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            QTimer::singleShot(0, this, [this] {
                std::printf("first page painted %.1f ms after main()\n",
                            double(m_sinceMain.nsecsElapsed()) / 1e6);
                std::printf("anonymous memory %ld kB\n", anonymousMemory());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer m_sinceMain;
    bool m_reported = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QString text = QString::fromUtf8(file.readAll());
    QMainWindow window;
    auto* page = new QPlainTextEdit(&window);
    page->setReadOnly(true);
    page->setFont(QFont(QStringLiteral("Times New Roman"), 12));
    page->setPlainText(text);
    window.setCentralWidget(page);
    // The same menu titles as the program's, with a command in each.
    for (const char* title : {"&File", "&Edit", "&View", "&Tools", "&BookMark", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("&Open"));
    FirstPaint report(sinceMain);
    page->viewport()->installEventFilter(&report);
    const QRect screen = window.screen()->geometry();
    window.setGeometry(
        int(std::lround(0.05 * screen.width())), int(std::lround(0.05 * screen.height())),
        int(std::lround(0.9 * screen.width())), int(std::lround(0.9 * screen.height())));
    window.show();
    return QApplication::exec();
}
