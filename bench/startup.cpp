// Start-up figures: the time from starting the program to its first page
// painted, beside the same for a bare Qt window showing the same text, and the
// time to compose a page of ten sections.
//
//     bench_startup [runs]        (default 5 runs of each program)
//
// Both programs run as child processes on the platform of this process
// (offscreen when there is no display), each with a fresh temporary home
// holding the sample book, so the reader's own settings are never touched.

#include "book/BookDatabase.h"
#include "book/PageComposition.h"
#include "book/RecordSet.h"
#include "book/SampleBook.h"
#include "common/ProgramFlags.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace orisande;

namespace {

// ---- the bare window (this program started with --bare FILE)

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

int runBareWindow(int argc, char* argv[], const QElapsedTimer& sinceMain)
{
    QApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QString text = QString::fromUtf8(file.readAll());
    QMainWindow window;
    auto* page = new QPlainTextEdit(&window);
    page->setReadOnly(true);
    page->setFont(QFont(QStringLiteral("Times New Roman"), 12));
    page->setPlainText(text);
    window.setCentralWidget(page);
    FirstPaint report(sinceMain);
    page->viewport()->installEventFilter(&report);
    window.resize(900, 700);
    window.show();
    return QApplication::exec();
}

// ---- the measuring parent

struct Run
{
    double wallMs = -1;  // from starting the process to its line
    double innerMs = -1; // what the child measured from its main()
};

QProcessEnvironment childEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("ORISANDE_REPORT_FIRST_PAGE"), QStringLiteral("1"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")) &&
        !environment.contains(QStringLiteral("DISPLAY")) &&
        !environment.contains(QStringLiteral("WAYLAND_DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

Run runChild(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer wall;
    wall.start();
    process.start(program, arguments);
    Run run;
    QByteArray output;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        if (!process.waitForReadyRead(30000) && process.state() != QProcess::Running)
            break;
        output += process.readAllStandardOutput();
        if (output.contains('\n')) {
            run.wallMs = double(wall.nsecsElapsed()) / 1e6;
            break;
        }
    }
    process.waitForFinished(30000);
    const QList<QByteArray> words = output.split(' ');
    if (words.size() >= 4)
        run.innerMs = words.at(3).toDouble();
    return run;
}

QString describe(const QVector<Run>& runs)
{
    QVector<double> wall;
    QVector<double> inner;
    for (const Run& run : runs) {
        if (run.wallMs >= 0)
            wall << run.wallMs;
        if (run.innerMs >= 0)
            inner << run.innerMs;
    }
    if (wall.isEmpty())
        return QStringLiteral("no run reached its first page");
    std::sort(wall.begin(), wall.end());
    std::sort(inner.begin(), inner.end());
    const auto median = [](const QVector<double>& values) {
        return values.isEmpty() ? -1.0 : values.at(values.size() / 2);
    };
    return QStringLiteral("median %1 ms from process start (best %2 ms); %3 ms of it after main()")
        .arg(median(wall), 0, 'f', 1)
        .arg(wall.first(), 0, 'f', 1)
        .arg(median(inner), 0, 'f', 1);
}

bool prepareHome(const QString& home, QString& error)
{
    for (const char* folder : {"/data/orisande/Veldrona", "/config", "/runtime"})
        QDir().mkpath(home + QLatin1String(folder));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    error =
        WriteBook(home + QStringLiteral("/data/orisande/Veldrona/Veldrona.mdb"), SampleBookRows());
    return error.isEmpty();
}

int runParent(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    QTemporaryDir home;
    QString error;
    if (!home.isValid() || !prepareHome(home.path(), error)) {
        std::fprintf(stderr, "cannot prepare the sample book: %s\n", qPrintable(error));
        return 1;
    }
    const QString bookPath = home.path() + QStringLiteral("/data/orisande/Veldrona/Veldrona.mdb");
    BookOpenResult opened = BookDatabase::open(bookPath);
    if (!opened.database) {
        std::fprintf(stderr, "cannot open the sample book: %s\n", qPrintable(opened.error));
        return 1;
    }
    RecordSet records(*opened.database);
    records.Refresh();

    // The first page as the program shows it, for the bare window.
    const QString firstPage = ComposePage(records, 1).text;
    const QString textPath = home.path() + QStringLiteral("/first-page.txt");
    QFile textFile(textPath);
    if (!textFile.open(QIODevice::WriteOnly) || textFile.write(firstPage.toUtf8()) < 0)
        return 1;
    textFile.close();

    const QString folder = QCoreApplication::applicationDirPath();
    const QProcessEnvironment environment = childEnvironment(home.path());
    QVector<Run> program;
    QVector<Run> bare;
    for (int i = 0; i < runs; ++i) {
        program << runChild(folder + QStringLiteral("/orisande"), {}, environment);
        bare << runChild(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--bare"), textPath}, environment);
    }

    // A page of ten sections, from the first section and from the longest run.
    constexpr int Compositions = 200;
    double bestMs = 1e9;
    QElapsedTimer timer;
    int longest = 0;
    for (const int start : {1, 80, 150}) {
        records.FindFirst(QStringLiteral("ID = %1").arg(start));
        timer.start();
        for (int i = 0; i < Compositions; ++i) {
            const ComposedPage page = ComposePage(records, 10);
            longest = std::max(longest, int(page.text.size()));
        }
        bestMs = std::min(bestMs, double(timer.nsecsElapsed()) / 1e6 / Compositions);
    }
    double slowestMs = 0;
    for (const int start : {1, 80, 150}) {
        records.FindFirst(QStringLiteral("ID = %1").arg(start));
        timer.start();
        for (int i = 0; i < Compositions; ++i)
            ComposePage(records, 10);
        slowestMs = std::max(slowestMs, double(timer.nsecsElapsed()) / 1e6 / Compositions);
    }

    const QString platform = environment.contains(QStringLiteral("QT_QPA_PLATFORM"))
                                 ? environment.value(QStringLiteral("QT_QPA_PLATFORM"))
                                 : QStringLiteral("the desktop's, DISPLAY=") +
                                       environment.value(QStringLiteral("DISPLAY"));
    std::printf("Start-up to the first page painted (%d runs each, platform %s):\n", runs,
                qPrintable(platform));
    std::printf("  orisande on the sample book: %s\n", qPrintable(describe(program)));
    std::printf("  bare Qt window, same text:   %s\n", qPrintable(describe(bare)));
    std::printf("Composing a page of ten sections (sections 1, 80 and 150 onward, up to %d "
                "characters): %.3f to %.3f ms each\n",
                longest, bestMs, slowestMs);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (argc == 3 && qstrcmp(argv[1], "--bare") == 0)
        return runBareWindow(argc, argv, sinceMain);
    return runParent(argc, argv);
}
