// Start-up figures: the time from starting the program to its first page
// painted and its peak memory, beside the same for a bare Qt window
// (bench_barewindow, a program of its own linking Qt alone: QMainWindow, menu
// bar, QPlainTextEdit at the program's size) showing the same text, on the
// sample book and on a book a hundred times larger (BENCH_SCALES=1,100,1000
// for others; a scale ending in "e", as 1000e, is the book as another program
// would have made it, without this program's indexes).
//
//     bench_startup [runs]        (default 15 alternated runs of each program)
//
// The first run of each program is its first open of the book in a fresh
// home (no settings, no backups, no lock file yet); it is shown apart too.
//
// Both programs run as child processes on the platform of this process
// (offscreen when there is no display; for the figures that count, xcb under
// Xvfb), each with a fresh temporary home holding the book, so the reader's
// own settings are never touched.

#include "book/file/BookDatabase.h"
#include "book/file/BookWriter.h"
#include "book/records/PageComposition.h"
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "book/reference/SampleBook.h"
#include "common/ProgramFlags.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace orisande;

namespace {

// ---- the measuring parent

struct Run
{
    double wallMs = -1;  // from starting the process to its line
    double innerMs = -1; // what the child measured from its main()
    double peakMb = -1;  // the child's peak resident memory
};

QStringList childEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")) &&
        !environment.contains(QStringLiteral("DISPLAY")) &&
        !environment.contains(QStringLiteral("WAYLAND_DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment.toStringList();
}

// Starts the program, waits for its line and its end, and takes its peak
// memory from the operating system's account of the finished process.
Run runChild(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    QList<QByteArray> storage;
    std::vector<char*> argv;
    storage << QFile::encodeName(program);
    for (const QString& argument : arguments)
        storage << argument.toLocal8Bit();
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    QList<QByteArray> environmentStorage;
    std::vector<char*> envp;
    for (const QString& item : environment)
        environmentStorage << item.toLocal8Bit();
    for (QByteArray& item : environmentStorage)
        envp.push_back(item.data());
    envp.push_back(nullptr);

    Run run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    QByteArray output;
    char buffer[256];
    for (ssize_t got = 0; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, got);
        if (run.wallMs < 0 && output.contains('\n'))
            run.wallMs = double(wall.nsecsElapsed()) / 1e6;
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid)
        run.peakMb = double(usage.ru_maxrss) / 1024.0;
    const QList<QByteArray> words = output.split(' ');
    if (words.size() >= 4)
        run.innerMs = words.at(3).toDouble();
    return run;
}

struct Spread
{
    double median = -1;
    double min = -1;
    double max = -1;
};

Spread spreadOf(QVector<double> values)
{
    values.removeIf([](double value) { return value < 0; });
    if (values.isEmpty())
        return {};
    std::sort(values.begin(), values.end());
    return {values.at(values.size() / 2), values.first(), values.last()};
}

QString describe(const Spread& spread, const char* unit)
{
    return QStringLiteral("median %1 %4 (min %2, max %3)")
        .arg(spread.median, 0, 'f', 1)
        .arg(spread.min, 0, 'f', 1)
        .arg(spread.max, 0, 'f', 1)
        .arg(QLatin1String(unit));
}

// Drops the indexes this program writes into its books, as a book made by
// another program would come.
QString dropOwnIndexes(const QString& path)
{
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db,
                     "DROP INDEX IF EXISTS tblMain_ID_note; DROP INDEX IF EXISTS tblMain_noted;",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return error;
}

bool prepareHome(const QString& home, const QVector<BookRow>& rows, bool madeElsewhere,
                 QString& error)
{
    for (const char* folder : {"/data/orisande/Veldrona", "/config", "/runtime"})
        QDir().mkpath(home + QLatin1String(folder));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString book = home + QStringLiteral("/data/orisande/Veldrona/Veldrona.mdb");
    error = WriteBook(book, rows);
    if (error.isEmpty() && madeElsewhere)
        error = dropOwnIndexes(book);
    return error.isEmpty();
}

// The program and the bare window in turn, `runs` times each, on a book of
// `sections` sections. The book is written by a child process, so this one
// stays small: a child's peak memory counts its parent's from before its exec.
bool compare(const char* name, int sections, bool madeElsewhere, int runs)
{
    QTemporaryDir home;
    if (!home.isValid())
        return false;
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--write-home"), home.path(), QString::number(sections),
                  madeElsewhere ? QStringLiteral("elsewhere") : QStringLiteral("here")});
    if (!writer.waitForFinished(120000) || writer.exitCode() != 0) {
        std::fprintf(stderr, "cannot prepare the book: %s\n",
                     writer.readAllStandardError().constData());
        return false;
    }
    const qint64 characters = writer.readAllStandardOutput().trimmed().toLongLong();
    BookOpenResult opened =
        BookDatabase::open(home.path() + QStringLiteral("/data/orisande/Veldrona/Veldrona.mdb"));
    if (!opened.database) {
        std::fprintf(stderr, "cannot open the book: %s\n", qPrintable(opened.error));
        return false;
    }
    RecordSet records(*opened.database);
    records.Refresh();
    ProgramFlags flags;
    // The first page as the program shows it, for the bare window.
    const QString textPath = home.path() + QStringLiteral("/first-page.txt");
    QFile textFile(textPath);
    if (!textFile.open(QIODevice::WriteOnly) ||
        textFile.write(ComposePage(records, 1, flags).text.toUtf8()) < 0)
        return false;
    textFile.close();

    const QString folder = QCoreApplication::applicationDirPath();
    const QStringList environment = childEnvironment(home.path());
    // One run of the bare window first, untimed: what the first program of a
    // run pays on the display falls on neither program's first open.
    runChild(folder + QStringLiteral("/bench_barewindow"), {textPath}, environment);
    QVector<double> programWall, programInner, programPeak, bareWall, bareInner, barePeak, ratios;
    for (int i = 0; i < runs; ++i) {
        const Run program = runChild(folder + QStringLiteral("/orisande"),
                                     {QStringLiteral("--report-first-page")}, environment);
        const Run bare =
            runChild(folder + QStringLiteral("/bench_barewindow"), {textPath}, environment);
        programWall << program.wallMs;
        programInner << program.innerMs;
        programPeak << program.peakMb;
        bareWall << bare.wallMs;
        bareInner << bare.innerMs;
        barePeak << bare.peakMb;
        if (program.wallMs > 0 && bare.wallMs > 0)
            ratios << program.wallMs / bare.wallMs;
    }
    const Spread programTime = spreadOf(programWall);
    const Spread bareTime = spreadOf(bareWall);
    const Spread programMemory = spreadOf(programPeak);
    const Spread bareMemory = spreadOf(barePeak);
    std::printf("%s: %d sections, %.1f million characters of text\n", name, sections,
                characters / 1e6);
    std::printf("  orisande:   %s to the first page painted (%s after main()), peak %s\n",
                qPrintable(describe(programTime, "ms")),
                qPrintable(describe(spreadOf(programInner), "ms")),
                qPrintable(describe(programMemory, "MB")));
    std::printf("  bare window: %s to the first page painted (%s after main()), peak %s\n",
                qPrintable(describe(bareTime, "ms")),
                qPrintable(describe(spreadOf(bareInner), "ms")),
                qPrintable(describe(bareMemory, "MB")));
    if (runs > 1 && programWall.constFirst() > 0 && bareWall.constFirst() > 0)
        std::printf("  first open (a fresh home): orisande %.1f ms, bare window %.1f ms, ratio "
                    "%.2f; the later opens' ratio, run by run: median %.2f\n",
                    programWall.constFirst(), bareWall.constFirst(),
                    programWall.constFirst() / bareWall.constFirst(),
                    spreadOf(ratios.mid(1)).median);
    const Spread pairs = spreadOf(ratios);
    std::printf("  start-up ratio, run by run: median %.2f (min %.2f, max %.2f); of the medians "
                "%.2f\n",
                pairs.median, pairs.min, pairs.max, programTime.median / bareTime.median);
    std::printf("  peak memory: %.1f MB over the bare window's, %.2f of the book's text "
                "(%.1f MB as UTF-8)\n",
                programMemory.median - bareMemory.median,
                (programMemory.median - bareMemory.median) / (characters / 1048576.0),
                characters / 1048576.0);
    return true;
}

int runParent(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
    const QString platform =
        qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
            ? qEnvironmentVariable("QT_QPA_PLATFORM")
            : QStringLiteral("the desktop's, DISPLAY=") + qEnvironmentVariable("DISPLAY");
    std::printf("Start-up to the first page painted, %d alternated runs of each program, platform "
                "%s\n",
                runs, qPrintable(platform));
    const QByteArray wanted = qgetenv("BENCH_SCALES");
    for (const QByteArray& scale : (wanted.isEmpty() ? QByteArray("1,100") : wanted).split(',')) {
        const bool madeElsewhere = scale.endsWith('e');
        const int times = std::max(1, (madeElsewhere ? scale.chopped(1) : scale).toInt());
        QByteArray name = times == 1 ? QByteArray("sample book (1x)")
                                     : "generated book (" + QByteArray::number(times) + "x)";
        if (madeElsewhere)
            name += " made elsewhere (without this program's indexes)";
        if (!compare(name.constData(), SectionCount * times, madeElsewhere, runs))
            return 1;
    }
    return 0;
}

// --write-home HOME SECTIONS here|elsewhere: the home with its book (the
// sample book for 165 sections; "elsewhere": without this program's indexes);
// prints the number of characters of text.
int writeHome(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int sections = QByteArray(argv[3]).toInt();
    const QVector<BookRow> rows =
        sections == SectionCount ? SampleBookRows() : GeneratedBookRows(sections);
    QString error;
    if (!prepareHome(QString::fromLocal8Bit(argv[2]), rows, qstrcmp(argv[4], "elsewhere") == 0,
                     error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    qint64 characters = 0;
    for (const BookRow& row : rows)
        characters += row.body.toString().size();
    std::printf("%lld\n", static_cast<long long>(characters));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--write-home") == 0)
        return writeHome(argc, argv);
    return runParent(argc, argv);
}
