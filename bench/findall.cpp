// Times Find All and the section scroll bar's marks on the sample book (1x)
// and a generated book a hundred times larger (100x, 16,500 sections), each
// read two ways (by scan: no search index; by index: the index beside the
// book ready, as the program runs once it has made it), each beside its
// floor: the same work done the fastest plain way on the same rows' UTF-8
// paragraphs held in memory, in the same run.
//   Find All, whole list      every place of every section with its offset in
//                             the page's text (rows read from the book, as
//                             the window reads them); floor: every place found
//                             in the paragraphs' bytes, ASCII letters of
//                             either case (the faster of a folded Horspool
//                             search and memmem over a lower-case copy), its
//                             UTF-16 offset counted, the rows with U+017F or
//                             U+212A decoded, and the lines of the first 32
//                             places made, as the window makes those it shows
//   every line                the floor and every place's line made as well
//                             (what a list that made all its lines at once
//                             would cost; the window makes only those shown)
//   count                     the earlier floor: the occurrences counted by a
//                             plain byte loop, no offsets, no lines
//   Find All window, first rows / whole list
//                             the window made and shown until its list shows
//                             its first rows, and until it is whole (the
//                             events between its runs of rows included)
//   marks                     the scroll bar's sections, found between events
//                             until the marks are set; floor: the first place
//                             of each paragraph, found as above
//   keystroke (worst)         the longest a key typed into the find box waits
//                             in the main window: the key's own handling plus
//                             the longest run of the mark search between
//                             events (a key may arrive during one)
// Medians of several runs, in milliseconds; "!" marks a row whose places (or
// sections) differ from the floor's.
#include "book/file/BookDatabase.h"
#include "book/file/BookWriter.h"
#include "book/file/DatabaseLocator.h"
#include "book/jet/JetPattern.h"
#include "book/records/PageComposition.h"
#include "book/reference/SampleBook.h"
#include "book/sqlite/SqliteStatement.h"
#include "search/PlaceScan.h"
#include "search/Utf8Bytes.h"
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
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace orisande;
using orisande::bench::SilentDialogs;

namespace {

const QStringList AllWords = {QStringLiteral("light"),      QStringLiteral("kindles"),
                              QStringLiteral("seeks"),      QStringLiteral("the"),
                              QStringLiteral("kingfisher"), QStringLiteral("zebra")};

// The words to time: BENCH_WORDS (comma-separated) or all of them.
QStringList Words()
{
    const QString chosen = qEnvironmentVariable("BENCH_WORDS");
    return chosen.isEmpty() ? AllWords : chosen.split(QLatin1Char(','));
}
// The places whose lines the floor makes: more than the window shows at once.
constexpr int ShownLines = 32;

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

// The paragraphs as the page composes them, as UTF-8, in book order, with
// what a line of the list shows beside them.
struct Texts
{
    QVector<qint64> ids;
    std::vector<QByteArray> paragraphs;
    QVector<QVariant> romans;
    QVector<QVariant> pages;
};

Texts ReadTexts(BookDatabase& database)
{
    Texts texts;
    SqliteStatement statement = database.statement(
        QStringLiteral("SELECT ID, trim(roman) || '. ' || body || char(13, 10, 13, 10), roman, "
                       "page FROM tblMain ORDER BY ID"));
    while (statement.next() == SqliteStatement::Step::Row) {
        texts.ids.append(statement.integer(0));
        texts.paragraphs.emplace_back(statement.textBytes(1).toByteArray());
        texts.romans.append(statement.value(2));
        texts.pages.append(statement.value(3));
    }
    return texts;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// The earlier floor: every occurrence of an ASCII word counted, letter case
// ignored, in UTF-8 text.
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

// The places' byte offsets in a paragraph (only the first when `one`), and
// whether it holds a byte that ends U+017F or U+212A in UTF-8.
using ByteSearch = std::function<bool(const QByteArray& text, QVector<qsizetype>& hits)>;

bool MayFold(const QByteArray& text)
{
    bool found = false;
    for (const char c : text)
        found |= c == '\xBF' || c == '\xAA';
    return found;
}

// Horspool's search with ASCII letters folded.
ByteSearch FoldedHorspool(const QByteArray& lower, bool one)
{
    std::array<qsizetype, 256> skip;
    const qsizetype n = lower.size();
    skip.fill(n);
    for (qsizetype i = 0; i + 1 < n; ++i)
        skip[static_cast<unsigned char>(lower[i])] = n - 1 - i;
    return [lower, skip, n, one](const QByteArray& text, QVector<qsizetype>& hits) {
        const char* data = text.constData();
        const char last = lower.back();
        for (qsizetype at = 0; at + n <= text.size();) {
            const char end = Lower(data[at + n - 1]);
            if (end == last) {
                qsizetype k = 0;
                while (k < n - 1 && Lower(data[at + k]) == lower[k])
                    ++k;
                if (k == n - 1) {
                    hits.push_back(at);
                    if (one)
                        return false; // a place: the section counts
                    at += n;
                    continue;
                }
            }
            at += skip[static_cast<unsigned char>(end)];
        }
        return MayFold(text);
    };
}

// memmem over a copy of the text in small letters, made eight bytes at a
// time (the program's own copy).
ByteSearch LowerCopyMemmem(const QByteArray& lower, bool one)
{
    return [lower, one, copy = QByteArray()](const QByteArray& text,
                                             QVector<qsizetype>& hits) mutable {
        copy.resize(text.size());
        char* to = copy.data();
        const bool mayFold = LowerAsciiInto(to, text);
        const qsizetype n = lower.size();
        for (qsizetype at = 0; at + n <= copy.size();) {
            const void* found = memmem(copy.constData() + at, size_t(copy.size() - at),
                                       lower.constData(), size_t(n));
            if (!found)
                break;
            const qsizetype hit = static_cast<const char*>(found) - copy.constData();
            hits.push_back(hit);
            if (one)
                break;
            at = hit + n;
        }
        return mayFold;
    };
}

// Every place of an ASCII word in the paragraphs in memory, with its UTF-16
// offset, and the lines of the first places: the floor of Find All's list.
struct FloorResult
{
    QVector<FoundPlace> places;
    QVector<PlaceLine> lines;
};

FloorResult FloorPlaces(const Texts& texts, const QString& word, const ByteSearch& search,
                        int lines, bool one)
{
    const QByteArray lower = word.toLower().toUtf8();
    const bool folds = lower.contains('s') || lower.contains('k');
    const int length = int(word.size());
    FloorResult result;
    QVector<qsizetype> hits;
    for (int row = 0; row < int(texts.paragraphs.size()); ++row) {
        const QByteArray& paragraph = texts.paragraphs[size_t(row)];
        hits.clear();
        // A section's first place, when the bytes hold one, is found: the
        // letters that fold to "s" and "k" matter only without it.
        const bool mayFold = search(paragraph, hits) && !(one && !hits.empty());
        if (folds && mayFold && HoldsFoldingToAscii(paragraph)) {
            const QString decoded = QString::fromUtf8(paragraph);
            for (qsizetype at = decoded.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
                 at = one ? -1 : decoded.indexOf(word, at + length, Qt::CaseInsensitive))
                result.places.append({row, texts.ids[row], int(at), length});
            continue;
        }
        // The UTF-16 offsets, counted eight ASCII bytes at a time (the
        // program's own count).
        ToUtf16Offsets(paragraph, hits);
        for (const qsizetype start : std::as_const(hits))
            result.places.append({row, texts.ids[row], int(start), length});
    }
    const int made = std::min(lines, int(result.places.size()));
    int decodedRow = -1;
    QString decoded;
    for (int i = 0; i < made; ++i) {
        const FoundPlace& place = result.places[i];
        if (place.position != decodedRow) {
            decodedRow = place.position;
            decoded = QString::fromUtf8(texts.paragraphs[size_t(decodedRow)]);
        }
        result.lines.append(MakePlaceLine(texts.romans[decodedRow], texts.pages[decodedRow],
                                          decoded, place.start, place.length));
    }
    return result;
}

// The fastest of the byte searches for this word, and its time.
struct Floor
{
    double ms = 0;
    const char* method = "";
    QVector<FoundPlace> places;
};

Floor FastestFloor(const Texts& texts, const QString& word, int lines, bool one)
{
    const QByteArray lower = word.toLower().toUtf8();
    const std::pair<const char*, ByteSearch> searches[] = {{"Horspool", FoldedHorspool(lower, one)},
                                                           {"memmem", LowerCopyMemmem(lower, one)}};
    Floor best;
    for (const auto& [method, search] : searches) {
        FloorResult result;
        qint64 count = 0;
        const double ms = medianMs(
            [&] {
                result = FloorPlaces(texts, word, search, lines, one);
                return qint64(result.places.size() + result.lines.size());
            },
            count);
        if (*best.method == 0 || ms < best.ms) {
            best.ms = ms;
            best.method = method;
            best.places = result.places;
        }
    }
    return best;
}

bool SamePlaces(const QVector<FoundPlace>& a, const QVector<FoundPlace>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].start != b[i].start || a[i].length != b[i].length)
            return false;
    }
    return true;
}

struct Row
{
    std::string name;
    double program = -1;
    double floor = -1;
    bool agrees = true;
    std::string note{}; // what else the row shows
};

void Print(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        if (row.floor < 0) {
            std::printf("  %-46s %9.2f ms\n", row.name.c_str(), row.program);
            continue;
        }
        std::printf("  %-46s %9.2f ms %9.2f ms %6.2f%-2s %s\n", row.name.c_str(), row.program,
                    row.floor, row.program / std::max(row.floor, 1e-6), row.agrees ? "" : " !",
                    row.note.c_str());
    }
}

struct Book
{
    std::unique_ptr<BookDatabase> scanned;
    std::unique_ptr<BookDatabase> indexed;
};

QString MakeBook(int scale, const QString& root)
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
        return {};
    }
    return path;
}

QVector<FoundPlace> ProgramPlaces(BookDatabase& database, const Texts& texts, const QString& word,
                                  PlaceScan::Extent extent)
{
    PlaceScan placeScan(database, texts.ids, true, word, extent);
    QVector<FoundPlace> found;
    while (!placeScan.atEnd())
        placeScan.scan(32, found);
    return found;
}

void BenchWindow(BookDatabase& database, const Texts& texts, const QString& word,
                 const std::string& name, double floor, std::vector<Row>& rows)
{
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
        QCoreApplication::processEvents(); // the list's last rows shown
        wholeTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        delete window;
    }
    std::sort(firstTimes.begin(), firstTimes.end());
    std::sort(wholeTimes.begin(), wholeTimes.end());
    first.program = firstTimes[firstTimes.size() / 2];
    whole.program = wholeTimes[wholeTimes.size() / 2];
    whole.floor = floor;
    rows.push_back(first);
    rows.push_back(whole);
}

double BenchMarks(BookDatabase& database, const Texts& texts, const QString& word, qint64& sections)
{
    return medianMs(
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
}

void BenchWord(Book& book, const Texts& texts, const QString& word, std::vector<Row>& rows)
{
    const std::string name = " \"" + word.toStdString() + "\"";
    const Floor floor = FastestFloor(texts, word, ShownLines, false);
    qint64 allLines = 0;
    const double everyLine = medianMs(
        [&] {
            return qint64(FloorPlaces(texts, word, FoldedHorspool(word.toLower().toUtf8(), false),
                                      int(floor.places.size()), false)
                              .lines.size());
        },
        allLines);
    const QByteArray lower = word.toLower().toUtf8();
    qint64 counted = 0;
    const double count = medianMs(
        [&] {
            qint64 places = 0;
            for (const QByteArray& paragraph : texts.paragraphs)
                places += CountPlaces(paragraph, lower);
            return places;
        },
        counted);
    char note[160];
    std::snprintf(note, sizeof note, "(%s; every line %.2f ms, count %.2f ms; %lld places)",
                  floor.method, everyLine, count, static_cast<long long>(floor.places.size()));

    for (const auto& [how, database] :
         {std::pair{" (scan)", book.scanned.get()}, std::pair{" (index)", book.indexed.get()}}) {
        Row scan{"Find All, whole list" + name + how};
        QVector<FoundPlace> found;
        qint64 places = 0;
        scan.program = medianMs(
            [&] {
                found = ProgramPlaces(*database, texts, word, PlaceScan::Extent::EveryPlace);
                return qint64(found.size());
            },
            places);
        scan.floor = floor.ms;
        scan.agrees = SamePlaces(found, floor.places);
        if (std::string(how) == " (scan)")
            scan.note = note;
        rows.push_back(scan);
    }
    BenchWindow(*book.indexed, texts, word, name + " (index)", floor.ms, rows);

    const Floor firstPlaces = FastestFloor(texts, word, 0, true);
    for (const auto& [how, database] :
         {std::pair{" (scan)", book.scanned.get()}, std::pair{" (index)", book.indexed.get()}}) {
        Row marks{"marks" + name + how};
        qint64 sections = 0;
        marks.program = BenchMarks(*database, texts, word, sections);
        marks.floor = firstPlaces.ms;
        marks.agrees = sections == firstPlaces.places.size();
        rows.push_back(marks);
    }
}

void BenchBook(int scale, const QString& root)
{
    const QString path = MakeBook(scale, root);
    if (path.isEmpty())
        return;
    Book book;
    book.scanned = BookDatabase::open(path).database;
    book.indexed = BookDatabase::open(path).database;
    if (!book.scanned || !book.indexed) {
        std::printf("cannot open the book\n");
        return;
    }
    book.indexed->startSearchIndex(root + QStringLiteral("/cache"));
    book.indexed->searchIndex().waitForBuild();
    const bool ready = book.indexed->searchIndex().isReady();
    const Texts texts = ReadTexts(*book.scanned);
    std::printf("\n%dx: %lld sections, search index %s\n  %-46s %12s %12s %6s\n", scale,
                static_cast<long long>(texts.ids.size()), ready ? "ready" : "NOT READY",
                "operation", "program", "floor", "ratio");

    std::vector<Row> rows;
    // What reading the rows costs by itself: the scan's statement, stepped
    // through every row with nothing looked for.
    Row read{"reading every row's text (no search)"};
    qint64 bytes = 0;
    read.program = medianMs(
        [&] {
            SqliteStatement statement =
                book.scanned->statement(QStringLiteral("SELECT ID, roman, body FROM tblMain WHERE "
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
    Row numerals{"reading every row's numeral alone"};
    numerals.program = medianMs(
        [&] {
            SqliteStatement statement = book.scanned->statement(
                QStringLiteral("SELECT ID, roman FROM tblMain ORDER BY ID"));
            qint64 total = 0;
            while (statement.next() == SqliteStatement::Step::Row)
                total += statement.textBytes(1).size();
            return total;
        },
        bytes);
    rows.push_back(numerals);
    for (const QString& word : Words())
        BenchWord(book, texts, word, rows);
    Print(rows);
}

// Types words into the main window's find box on the 100x book, a key at a
// time, and reports the longest a key waited; with the search index not yet
// made, and ready.
void BenchKeystrokes(const QString& root, bool indexed)
{
    const QString folder =
        root + (indexed ? QStringLiteral("/keys-indexed") : QStringLiteral("/keys"));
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
    if (indexed) {
        window->database().startSearchIndex(folder + QStringLiteral("/cache"));
        window->database().searchIndex().waitForBuild();
    }
    QCoreApplication::processEvents();
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    box->setFocus();

    // The longest the event loop is busy between two looks for input: a key
    // that arrives meanwhile waits that long.
    double longestRun = 0;
    double longestKey = 0;
    std::vector<double> keys;
    for (const QString& word : Words()) {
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
    std::printf(
        "\nkeystrokes in the find box, 100x book, search index %s, %zu keys: median "
        "%.2f ms, slowest %.2f ms; longest run between events %.2f ms; worst wait %.2f "
        "ms\n",
        indexed ? (window->database().searchIndex().isReady() ? "ready" : "NOT READY") : "not made",
        keys.size(), keys[keys.size() / 2], longestKey, longestRun, longestKey + longestRun);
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
    // BENCH_SCALES: the books to time, "1,100" unless told; "keys" times the keystrokes.
    const QString scales = qEnvironmentVariable("BENCH_SCALES", QStringLiteral("1,100,keys"));
    for (const QString& scale : scales.split(QLatin1Char(','))) {
        if (scale == QStringLiteral("keys")) {
            BenchKeystrokes(root.path(), false);
            BenchKeystrokes(root.path(), true);
        } else {
            BenchBook(scale.toInt(), root.path());
        }
    }
    return 0;
}
