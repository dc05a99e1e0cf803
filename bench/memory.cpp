// The program's anonymous memory (RssAnon, from /proc/self/status) over a
// session of queries and finds in the main window, sampled after each
// operation, beside the bare window's (bench_barewindow) at its first page:
// on a generated book a hundred times the sample book (BENCH_SCALES=1,100,1000
// for others). The session runs in a child process of its own, after a
// second child has written the book, so neither the book's writing nor this
// process counts.
//
//     bench_memory
#include "book/file/BookDatabase.h"
#include "book/file/BookWriter.h"
#include "book/file/DatabaseLocator.h"
#include "book/records/PageComposition.h"
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "book/reference/SampleBook.h"
#include "common/ProgramFlags.h"
#include "feast/FeastThemeSearch.h"
#include "navigation/HeaderListing.h"
#include "search/QueryBuilder.h"
#include "search/ui/frmNoteSearch.h"
#include "settings/LoadSaveSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsStore.h"
#include "shell/ui/MainWindowViews.h"
#include "shell/ui/frmMain.h"
#include "support/SilentDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

using namespace orisande;
using orisande::bench::SilentDialogs;

namespace {

// Gives the figure in kB, the unit the kernel writes, so callers divide by 1024 for MB. If the
// file can't be opened or has no RssAnon line the result is -1, which std::max in the callers
// ignores and which prints as -0.0 MB.
long anonymousMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A file under /proc reports a size of 0, so a loop on atEnd() would stop before the first
    // line; readAll() reads on until no more data comes.
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The eight characters of the label are cut off, then the blanks: "RssAnon:   51200 kB"
        // leaves "51200 kB", whose first word gives 51200, shown later as 50.0 MB.
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Both child modes derive their folders from the home through this one function, so the session is
// given the same folders the book was written for.
DatabaseFolders FoldersIn(const QString& home)
{
    return {home + QStringLiteral("/user"), home + QStringLiteral("/app"),
            home + QStringLiteral("/cwd")};
}

// --write-home HOME SECTIONS
int writeHome(const QString& home, int sections)
{
    const DatabaseFolders folders = FoldersIn(home);
    // runSession makes this folder the current one, which works only if it exists by then.
    QDir().mkpath(folders.workingDirectory);
    const QString path = DatabaseCandidates(folders).constFirst();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVector<BookRow> rows =
        sections == SectionCount ? SampleBookRows() : GeneratedBookRows(sections);
    // Rows 0, 37, 74 and so on get a note, so the session's note search for "thought" has hits in
    // a book of any size.
    for (qsizetype i = 0; i < rows.size(); i += 37)
        rows[i].note = QStringLiteral("A thought on section %1").arg(rows[i].id);
    const QString error = WriteBook(path, rows);
    if (!error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return error.isEmpty() ? 0 : 1;
}

// --run-session HOME: the main window on the home's book, a session of queries
// and finds, RssAnon after each step.
int runSession(const QString& home)
{
    const DatabaseFolders folders = FoldersIn(home);
    QDir::setCurrent(folders.workingDirectory);
    SettingsStore store(home + QStringLiteral("/settings/Veldrona.ini"));
    ProgramSettings settings;
    LoadSettings(store, settings);
    SilentDialogs dialogs;
    auto* window = new frmMain(settings, store, dialogs, folders);
    if (!window->Load())
        return 1;
    window->Start();
    window->show();
    // The session never enters app.exec(), so events waiting after show() are handled only where
    // the code asks for it, here before the first sample.
    QCoreApplication::processEvents();
    long peak = 0;
    // Keeps the running peak in kB while it prints MB. The flush matters because stdout is a pipe
    // to the parent: lines already sent survive if a later step ends the process.
    const auto sample = [&peak](const char* step) {
        const long now = anonymousMemory();
        peak = std::max(peak, now);
        std::printf("  %-44s %7.1f MB\n", step, double(now) / 1024.0);
        std::fflush(stdout);
    };
    sample("first page shown");
    {
        // The index is made on a thread of its own: its memory is sampled meanwhile.
        std::atomic<bool> making{true};
        std::atomic<long> largest{0};
        // The thread holds references to the two atomics of this block, so it must be joined
        // before the block ends. It alone writes `largest`, so the separate load and store lose no
        // update. A peak shorter than the 5 ms pause can be missed.
        std::thread sampler([&] {
            while (making) {
                largest = std::max(largest.load(), anonymousMemory());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        window->database().startSearchIndex(home + QStringLiteral("/cache/orisande"));
        window->database().searchIndex().waitForBuild();
        // Cleared before the join, since the sampler's loop ends only on this flag and join()
        // would otherwise wait forever.
        making = false;
        sampler.join();
        // `peak` is a plain long, so it is updated on this thread and not by the sampler.
        peak = std::max(peak, largest.load());
        std::printf("  %-44s %7.1f MB\n", "while the search index is made (largest)",
                    double(largest.load()) / 1024.0);
    }
    window->database().searchIndex().isReady();
    sample("search index made");

    RecordSet& records = window->datMain();
    const QueryBoxTexts boxes = {QStringLiteral("light"),     QStringLiteral("unity"),
                                 QStringLiteral("justice"),   QStringLiteral("mercy"),
                                 QStringLiteral("truth"),     QStringLiteral("prayer"),
                                 QStringLiteral("kingfisher")};
    // And binds before Or, so the seven boxes read: (light and unity) or (justice and mercy) or
    // (truth and prayer) or kingfisher.
    const QueryConnectors joins = {QueryConnector::And, QueryConnector::Or,  QueryConnector::And,
                                   QueryConnector::Or,  QueryConnector::And, QueryConnector::Or};
    // Clicks five times and samples once, so the figure is what the process holds after repeated
    // finds of one text.
    const auto find = [&](const QString& text, const char* step) {
        window->setFindText(text);
        for (int i = 0; i < 5; ++i)
            window->cmdFind_Click(0);
        sample(step);
    };
    // An unset, non-numeric or negative value falls back to 3. The variable set for the parent
    // reaches this child because runChild starts from the system environment.
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
                           : 3;
    // Each round repeats the same steps under the same names, so memory that keeps growing shows
    // when one step is compared between rounds.
    for (int round = 0; round < rounds; ++round) {
        find(QStringLiteral("kestrel"), "finds of a rare word");
        find(QStringLiteral("the"), "finds of a common word");
        find(QStringLiteral("snarkhunt"), "find of an absent word");
        find(QStringLiteral("g?ace"), "finds of a pattern the index cannot narrow");
        records.setRecordSource(QuerySql(boxes, joins));
        records.Refresh();
        // The record source was changed directly, so the flag is set by hand to match it; the
        // finds and the headers listing that follow run with both in step. It is cleared again
        // before the whole book returns.
        window->flags().QueryActive = true;
        sample("seven-term query");
        find(QStringLiteral("mercy"), "finds in the query");
        // The returned listing is a temporary and is gone before the sample, which therefore shows
        // what the process still keeps, not the size of the listing.
        ListHeaders(records, window->flags());
        sample("headers index of the query");
        window->flags().QueryActive = false;
        records.setRecordSource(BookTableName);
        records.Refresh();
        sample("the whole book again");
        ListHeaders(records, window->flags());
        sample("headers index");
        frmNoteSearch* search = ShowNoteSearch(window->views().noteSearch);
        search->txtNoteSearch()->setText(QStringLiteral("thought"));
        for (int i = 0; i < 5; ++i)
            search->cmdNoteSearch_Click(2);
        search->close();
        // With no event loop running, objects handed to deleteLater() would stay alive; this frees
        // them before the sample.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sample("note searches");
        {
            // The wizard's own connection to the book, with the main window's index.
            const BookOpenResult wizardBook = BookDatabase::open(window->database().path());
            if (!wizardBook.database)
                return 1;
            const ThemeSearchResult theme = FindThemeSections(
                *wizardBook.database, QStringLiteral("mercy"), &window->database().searchIndex());
            // Declared after wizardBook, so it is destroyed before the database it reads. The
            // sample below is taken inside the block and counts both.
            RecordSet feast(*wizardBook.database);
            feast.setRecordSource(ThemeRecordSource(theme.ids));
            feast.Refresh();
            feast.MoveLast();
            sample("Feast theme search");
        }
        // Near the start, the middle and near the end: with 2400 records, sections 2, 1200 and
        // 2388.
        for (const qint64 section :
             {qint64(2), qint64(records.RecordCount() / 2), qint64(records.RecordCount() - 12)}) {
            records.FindFirst(SectionCriteria(section));
            QCoreApplication::processEvents();
        }
        sample("go to sections, pages shown");
    }
    // Can exceed every sampled step, as it includes the largest value seen while the index was
    // made.
    std::printf("  peak %.1f MB\n", double(peak) / 1024.0);
    window->close();
    return 0;
}

// Runs a program to its end and returns its standard output, which is empty if it could not start.
// HOME and the XDG folders point into the temporary home, so the user's own settings and caches
// neither affect the figures nor get changed.
QByteArray runChild(const QString& program, const QStringList& arguments, const QString& home)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("ORISANDE_BENCH_MEMORY_CHILD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    QDir().mkpath(home + QStringLiteral("/runtime"));
    // Owner-only access (0700) is what the XDG rules ask of a runtime folder.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    child.setProcessEnvironment(environment);
    // Errors go straight to the parent's stderr, so they are seen at once and don't mix with the
    // output that is parsed or passed on.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    // -1 waits without limit; the default of 30 seconds could cut off a session on a large book.
    child.waitForFinished(-1);
    return child.readAllStandardOutput();
}

int runParent()
{
    const QByteArray wanted = qgetenv("BENCH_SCALES");
    for (const QByteArray& scale : (wanted.isEmpty() ? QByteArray("100") : wanted).split(',')) {
        // Text that is not a number reads as 0 and is raised to 1, the sample book itself.
        const int times = std::max(1, scale.toInt());
        // A new home for each scale, removed at the end of its pass, so no index or settings carry
        // over to the next.
        QTemporaryDir home;
        const QString self = QCoreApplication::applicationFilePath();
        runChild(
            self,
            {QStringLiteral("--write-home"), home.path(), QString::number(SectionCount * times)},
            home.path());
        std::printf("%dx book (%d sections), RssAnon of the program after each step:\n", times,
                    SectionCount * times);
        // Shows the heading before the session, whose own output arrives only when it has
        // finished.
        std::fflush(stdout);
        const QByteArray session =
            runChild(self, {QStringLiteral("--run-session"), home.path()}, home.path());
        std::fwrite(session.constData(), 1, size_t(session.size()), stdout);
        // The bare window with the sample book's first page.
        const QString text = home.path() + QStringLiteral("/first-page.txt");
        QFile page(text);
        if (page.open(QIODevice::WriteOnly)) {
            const QVector<BookRow> rows = SampleBookRows();
            page.write(ComposeSection(rows.first().roman, rows.first().body).toUtf8());
            page.close();
        }
        const QByteArray bare =
            runChild(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_barewindow"),
                     {text}, home.path());
        long bareKb = -1;
        for (const QByteArray& line : bare.split('\n')) {
            // The number is the third word: "anonymous memory 20480 kB" gives 20480, printed as
            // 20.0 MB. Without such a line bareKb stays -1.
            if (line.startsWith("anonymous memory "))
                bareKb = line.split(' ').value(2).toLong();
        }
        std::printf("  bare window at its first page: %.1f MB\n", double(bareKb) / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Must be set before QApplication is made, which picks its platform then. A value already set
    // by the user is kept, and the children inherit the result.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    // The mode is read before QApplication takes the arguments it knows.
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const QString home = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const int sections = argc > 3 ? QByteArray(argv[3]).toInt() : 0;
    QApplication app(argc, argv);
    if (mode == "--write-home" && sections > 0)
        return writeHome(home, sections);
    if (mode == "--run-session" && !home.isEmpty())
        return runSession(home);
    // A child never measures in its turn.
    if (qEnvironmentVariableIsSet("ORISANDE_BENCH_MEMORY_CHILD"))
        return 2;
    return runParent();
}
