// Times Find All and the section scroll bar's marks on the sample book (1x)
// and a generated book a hundred times larger (100x, 16,500 sections), each
// beside its floor: the same work done the plainest fast way on the same
// rows' UTF-8 text held in memory.
//   Find All, whole list      the scan of every row for every place (rows
//                             read from the book, as the window reads them);
//                             floor: every occurrence found by an ASCII
//                             case-folding byte search over the paragraphs
//   Find All window, first rows / whole list
//                             the window made and shown until its list shows
//                             its first rows, and until it is whole (the
//                             events between its runs of rows included)
//   marks                     the scroll bar's sections, found between events
//                             until the marks are set; floor: the program's
//                             Jet matcher ("*text*") over the same rows' UTF-8
//   keystroke (worst)         the longest a key typed into the find box waits
//                             in the main window: the key's own handling plus
//                             the longest run of the mark search between
//                             events (a key may arrive during one)
// Medians of several runs, in milliseconds; "!" marks a row whose count of
// places or sections differs from the floor's.
#include "book/file/BookDatabase.h"
#include "book/file/BookWriter.h"
#include "book/file/DatabaseLocator.h"
#include "book/jet/JetPattern.h"
#include "book/reference/SampleBook.h"
#include "book/sqlite/SqliteStatement.h"
#include "search/PlaceScan.h"
#include "search/ui/PlaceListModel.h"
#include "search/ui/SectionMarkFinder.h"
#include "search/ui/frmFindAll.h"
#include "settings/LoadSaveSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsStore.h"
#include "shell/ui/frmMain.h"
#include "support/SilentDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orisande;
using orisande::bench::SilentDialogs;

namespace {

const QStringList Words = {QStringLiteral("light"),      QStringLiteral("kindles"),
                           QStringLiteral("seeks"),      QStringLiteral("the"),
                           QStringLiteral("kingfisher"), QStringLiteral("zebra")};

double medianMs(const std::function<qint64()>& run, qint64& answer)
{
    answer = run();
    std::vector<double> times;
    double total = 0;
    while (times.size() < 5 || (total < 300 && times.size() < 31)) {
        QElapsedTimer timer;
        timer.start();
        answer = run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        total += times.back();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The paragraphs as the page composes them, as UTF-8, in book order.
struct Texts
{
    QVector<qint64> ids;
    std::vector<QByteArray> paragraphs;
};

Texts ReadTexts(BookDatabase& database)
{
    Texts texts;
    SqliteStatement statement =
        database.statement(QStringLiteral("SELECT ID, trim(roman) || '. ' || body || "
                                          "char(13, 10, 13, 10) FROM tblMain ORDER BY ID"));
    while (statement.next() == SqliteStatement::Step::Row) {
        texts.ids.append(statement.integer(0));
        texts.paragraphs.emplace_back(statement.textBytes(1).toByteArray());
    }
    return texts;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// Every occurrence of an ASCII word, letter case ignored, in UTF-8 text.
int CountPlaces(const QByteArray& text, const QByteArray& lowerWord)
{
    const qsizetype n = lowerWord.size();
    const char first = lowerWord.at(0);
    const char firstUpper = char(first - ('a' - 'A'));
    int count = 0;
    const char* data = text.constData();
    for (qsizetype at = 0; at + n <= text.size();) {
        const char c = data[at];
        if (c == first || c == firstUpper) {
            qsizetype k = 1;
            while (k < n && Lower(data[at + k]) == lowerWord.at(k))
                ++k;
            if (k == n) {
                ++count;
                at += n;
                continue;
            }
        }
        ++at;
    }
    return count;
}

struct Row
{
    std::string name;
    double program = -1;
    double floor = -1;
    bool agrees = true;
};

void Print(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        if (row.floor < 0) {
            std::printf("  %-40s %9.2f ms\n", row.name.c_str(), row.program);
            continue;
        }
        std::printf("  %-40s %9.2f ms %9.2f ms %6.2f%s\n", row.name.c_str(), row.program, row.floor,
                    row.program / std::max(row.floor, 1e-6), row.agrees ? "" : " !");
    }
}

void BenchBook(int scale, const QString& root)
{
    const QString folder = root + QStringLiteral("/x%1").arg(scale);
    const DatabaseFolders folders{folder + QStringLiteral("/user"), folder + QStringLiteral("/app"),
                                  folder + QStringLiteral("/cwd")};
    QDir().mkpath(folders.workingDirectory);
    const QString path = DatabaseCandidates(folders).constFirst();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QVector<BookRow> bookRows =
        scale == 1 ? SampleBookRows() : GeneratedBookRows(165 * scale);
    if (const QString error = WriteBook(path, bookRows); !error.isEmpty()) {
        std::printf("cannot write the book: %s\n", qPrintable(error));
        return;
    }
    BookOpenResult opened = BookDatabase::open(path);
    if (!opened.database) {
        std::printf("cannot open the book: %s\n", qPrintable(opened.error));
        return;
    }
    BookDatabase& database = *opened.database;
    const Texts texts = ReadTexts(database);
    std::printf("\n%dx: %lld sections\n  %-40s %12s %12s %6s\n", scale,
                static_cast<long long>(texts.ids.size()), "operation", "program", "floor", "ratio");

    std::vector<Row> rows;
    // What reading the rows costs by itself: the scan's statement, stepped
    // through every row with nothing looked for.
    Row read{"reading every row's text (no search)"};
    qint64 bytes = 0;
    read.program = medianMs(
        [&] {
            SqliteStatement statement =
                database.statement(QStringLiteral("SELECT ID, roman, body FROM tblMain WHERE "
                                                  "ID BETWEEN ?1 AND ?2 ORDER BY ID"));
            statement.bind(1, texts.ids.constFirst());
            statement.bind(2, texts.ids.constLast());
            qint64 total = 0;
            while (statement.next() == SqliteStatement::Step::Row)
                total += statement.textBytes(2).size();
            return total;
        },
        bytes);
    rows.push_back(read);
    for (const QString& word : Words) {
        const QByteArray lower = word.toLower().toUtf8();
        const std::string name = " \"" + word.toStdString() + "\"";
        Row scan{"Find All, whole list" + name};
        qint64 places = 0;
        scan.program = medianMs(
            [&] {
                PlaceScan placeScan(database, texts.ids, true, word);
                QVector<FoundPlace> found;
                while (!placeScan.atEnd())
                    placeScan.scan(32, found);
                return qint64(found.size());
            },
            places);
        qint64 floorPlaces = 0;
        scan.floor = medianMs(
            [&] {
                qint64 count = 0;
                for (const QByteArray& paragraph : texts.paragraphs)
                    count += CountPlaces(paragraph, lower);
                return count;
            },
            floorPlaces);
        scan.agrees = places == floorPlaces;
        rows.push_back(scan);

        Row first{"Find All window, first rows" + name};
        Row whole{"Find All window, whole list" + name};
        std::vector<double> firstTimes;
        std::vector<double> wholeTimes;
        for (int run = 0; run < 7; ++run) {
            QElapsedTimer timer;
            timer.start();
            auto* window = new frmFindAll(database, FindAllRows{texts.ids, true}, word, nullptr);
            window->show();
            QCoreApplication::processEvents();
            firstTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
            while (!window->isComplete())
                QCoreApplication::processEvents();
            wholeTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
            delete window;
        }
        std::sort(firstTimes.begin(), firstTimes.end());
        std::sort(wholeTimes.begin(), wholeTimes.end());
        first.program = firstTimes[firstTimes.size() / 2];
        whole.program = wholeTimes[wholeTimes.size() / 2];
        whole.floor = scan.floor;
        rows.push_back(first);
        rows.push_back(whole);

        Row marks{"marks" + name};
        qint64 sections = 0;
        marks.program = medianMs(
            [&] {
                SectionMarkFinder finder(database);
                int found = -1;
                QObject::connect(&finder, &SectionMarkFinder::marksFound,
                                 [&found](const QVector<double>&, int count) { found = count; });
                finder.follow(word, QStringLiteral("tblMain"), [&] {
                    return FindAllRows{texts.ids, true};
                });
                while (found < 0)
                    QCoreApplication::processEvents();
                return qint64(found);
            },
            sections);
        const JetPattern pattern(QLatin1Char('*') + word + QLatin1Char('*'));
        qint64 floorSections = 0;
        marks.floor = medianMs(
            [&] {
                qint64 count = 0;
                QString buffer;
                for (const QByteArray& paragraph : texts.paragraphs)
                    count += pattern.matchesStored(paragraph, buffer) ? 1 : 0;
                return count;
            },
            floorSections);
        marks.agrees = sections == floorSections;
        rows.push_back(marks);
    }
    Print(rows);
}

// Types words into the main window's find box on the 100x book, a key at a
// time, and reports the longest a key waited.
void BenchKeystrokes(const QString& root)
{
    const QString folder = root + QStringLiteral("/keys");
    const DatabaseFolders folders{folder + QStringLiteral("/user"), folder + QStringLiteral("/app"),
                                  folder + QStringLiteral("/cwd")};
    QDir().mkpath(folders.workingDirectory);
    const QString path = DatabaseCandidates(folders).constFirst();
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteBook(path, GeneratedBookRows(16500));
    QDir::setCurrent(folders.workingDirectory);
    SettingsStore store(folder + QStringLiteral("/settings/Veldrona.ini"));
    ProgramSettings settings;
    LoadSettings(store, settings);
    SilentDialogs dialogs;
    auto* window = new frmMain(settings, store, dialogs, folders);
    if (!window->Load()) {
        std::printf("the main window did not load\n");
        delete window;
        return;
    }
    window->Start();
    QCoreApplication::processEvents();
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    box->setFocus();

    // The longest the event loop is busy between two looks for input: a key
    // that arrives meanwhile waits that long.
    double longestRun = 0;
    double longestKey = 0;
    std::vector<double> keys;
    for (const QString& word : Words) {
        box->clear();
        for (const QChar c : word) {
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(box, c.toLatin1());
            keys.push_back(double(timer.nsecsElapsed()) / 1e6);
            longestKey = std::max(longestKey, keys.back());
            // Some of the mark search runs before the next key, as typing lets it.
            QElapsedTimer between;
            between.start();
            while (between.elapsed() < 60) {
                QElapsedTimer run;
                run.start();
                QCoreApplication::processEvents();
                longestRun = std::max(longestRun, double(run.nsecsElapsed()) / 1e6);
            }
        }
    }
    std::sort(keys.begin(), keys.end());
    std::printf("\nkeystrokes in the find box, 100x book, %zu keys: median %.2f ms, slowest "
                "%.2f ms; longest run between events %.2f ms; worst wait %.2f ms\n",
                keys.size(), keys[keys.size() / 2], longestKey, longestRun,
                longestKey + longestRun);
    window->close();
}

// The offscreen platform's notices about what it cannot do say nothing here.
void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QStringLiteral("This plugin does not support")))
        return;
    qt_message_output(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(QuietPlatform);
    QApplication app(argc, argv);
    QTemporaryDir root;
    BenchBook(1, root.path());
    BenchBook(100, root.path());
    BenchKeystrokes(root.path());
    return 0;
}
