// Times every search and every walk through the book on the sample book and
// on generated books ten and a hundred times larger (BENCH_SCALES=1,10,100,1000
// for more), each beside its floor: the same work done the plain fast way on
// the same rows held in memory. For a search that is the program's own
// matcher over the UTF-8 texts of the rows the operation has to look at (a
// plain case-insensitive QString::contains over the same texts is shown as a
// column of its own); for the headers index and a page, the same formatting
// calls over the rows in memory; for a note search, the noted rows. Searches
// run twice: reading the bodies ("scan") and through the trigram index
// beside the book ("index"). Each row prints the program's time, the floor
// and their ratio, for every scale side by side, so the growth with the book
// shows. Times are medians of repeated runs (at least five, and at least
// 30 ms of runs in all).
//
//     bench_search              (BENCH_ONLY=text: only the rows whose name holds it;
//                                BENCH_MS=n: each row's runs take n ms at least)
//
// The first part times the operations on a record set; the second times the
// commands in the main window (hooks, note binding, the page composed again,
// the message given to a silent provider).
#include "book/file/BookDatabase.h"
#include "book/file/BookWriter.h"
#include "book/file/DatabaseLocator.h"
#include "book/index/SearchIndex.h"
#include "book/jet/JetPattern.h"
#include "book/records/PageComposition.h"
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "book/reference/SampleBook.h"
#include "common/ProgramFlags.h"
#include "common/ui/Dialogs.h"
#include "feast/FeastThemeSearch.h"
#include "navigation/HeaderLine.h"
#include "navigation/HeaderListing.h"
#include "search/FindText.h"
#include "search/QueryBuilder.h"
#include "search/RecordSearch.h"
#include "search/ui/frmNoteSearch.h"
#include "settings/LoadSaveSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsStore.h"
#include "shell/ui/MainWindowViews.h"
#include "shell/ui/frmMain.h"
#include "support/SilentDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <vector>

using namespace orisande;
using orisande::bench::SilentDialogs;

namespace {

// The median of repeated runs in milliseconds; `answer` gets the last run's
// answer, so the program and its floor can be seen to agree.
double medianMs(const std::function<qint64()>& run, qint64& answer,
                const std::function<void()>& setup = nullptr)
{
    if (setup)
        setup();
    answer = run(); // warm
    std::vector<double> times;
    double total = 0;
    // BENCH_MS=n runs each row for n ms at least (for a profiler).
    const double least =
        qEnvironmentVariableIsSet("BENCH_MS") ? qEnvironmentVariableIntValue("BENCH_MS") : 30;
    const size_t most = least > 30 ? std::numeric_limits<size_t>::max() : 201;
    while (times.size() < 5 || (total < least && times.size() < most)) {
        if (setup)
            setup();
        QElapsedTimer timer;
        timer.start();
        answer = run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        total += times.back();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Figure
{
    double programMs = -1;
    double floorMs = -1; // < 0: no floor (an absolute goal)
    double qtMs = -1;    // the same rows through QString::contains; < 0: none
    bool agrees = true;
};

// Rows in the order they are first measured, each with a figure per scale.
struct Table
{
    std::vector<std::string> order;
    std::map<std::string, std::map<int, Figure>> figures;

    void add(const std::string& row, int scale, const Figure& figure)
    {
        if (!figures.count(row))
            order.push_back(row);
        figures[row][scale] = figure;
    }
};

Table Results;

QList<int> Scales()
{
    QList<int> scales;
    const QByteArray wanted = qgetenv("BENCH_SCALES");
    for (const QByteArray& scale : (wanted.isEmpty() ? QByteArray("1,10,100") : wanted).split(','))
        scales << scale.toInt();
    return scales;
}

// `setup`, when given, runs before each run of the program, untimed.
void measure(const std::string& row, int scale, const std::function<qint64()>& program,
             const std::function<qint64()>& floor, const std::function<void()>& setup = nullptr,
             const std::function<qint64()>& qtFloor = nullptr)
{
    // BENCH_ONLY=text measures only the rows whose name holds the text (for a profiler).
    const QByteArray only = qgetenv("BENCH_ONLY");
    if (!only.isEmpty() && row.find(only.constData()) == std::string::npos)
        return;
    Figure figure;
    qint64 programAnswer = 0;
    figure.programMs = medianMs(program, programAnswer, setup);
    if (floor) {
        qint64 floorAnswer = 0;
        figure.floorMs = medianMs(floor, floorAnswer);
        figure.agrees = programAnswer == floorAnswer;
    }
    if (qtFloor) {
        qint64 qtAnswer = 0;
        figure.qtMs = medianMs(qtFloor, qtAnswer);
        figure.agrees = figure.agrees && qtAnswer == programAnswer;
    }
    Results.add(row, scale, figure);
}

// ---- the floors: the same work on the rows held in memory

bool Has(const QString& text, const QString& word)
{
    return text.contains(word, Qt::CaseInsensitive);
}

// A word as a find or a query box makes it: "*word*", compiled once.
struct Word
{
    explicit Word(const QString& text)
        : text(text), pattern(QLatin1Char('*') + text + QLatin1Char('*'))
    {}
    QString text;
    JetPattern pattern;
};

// The matcher's test on UTF-8 text, as SQLite's LIKE hands it over.
bool Holds(const QByteArray& body, const Word& word, QString& buffer)
{
    return word.pattern.matchesStored(body, buffer);
}

// The flat condition of the query boxes, AND before OR, with an engine's
// short cuts; `has` tests one box on the row.
bool MatchesQuery(const std::function<bool(int box)>& has, const QueryConnectors& joins)
{
    bool group = true;
    for (int i = 0; i < QueryBoxCount; ++i) {
        if (i > 0 && joins[i - 1] == QueryConnector::Or) {
            if (group)
                return true;
            group = true;
        }
        if (group && !has(i))
            group = false;
    }
    return group;
}

// The ID of the first of `texts` (by index into `ids`) from `from` on that holds the word.
qint64 FirstHolding(const QVector<QByteArray>& texts, const QVector<qint64>& ids, qsizetype from,
                    const Word& word)
{
    QString buffer;
    for (qsizetype i = from; i < texts.size(); ++i) {
        if (Holds(texts.at(i), word, buffer))
            return ids.at(i);
    }
    return 0;
}

qint64 FirstHoldingQt(const QStringList& texts, const QVector<qint64>& ids, qsizetype from,
                      const QString& word)
{
    for (qsizetype i = from; i < texts.size(); ++i) {
        if (Has(texts.at(i), word))
            return ids.at(i);
    }
    return 0;
}

const QueryBoxTexts QueryBoxes = {QStringLiteral("light"),     QStringLiteral("unity"),
                                  QStringLiteral("justice"),   QStringLiteral("mercy"),
                                  QStringLiteral("truth"),     QStringLiteral("prayer"),
                                  QStringLiteral("kingfisher")};
const QueryConnectors QueryJoins = {QueryConnector::And, QueryConnector::Or,  QueryConnector::And,
                                    QueryConnector::Or,  QueryConnector::And, QueryConnector::Or};
// The words of the finds: with "s" and "k" (whose foldings U+017F and U+212A
// the matcher must allow for), planted near the start and in the middle of
// the book, or in no section; and one without either letter, in no section.
const QString NearWord = QStringLiteral("skylark");        // the third section
const QString MiddleWord = QStringLiteral("kestrels");     // the middle section
const QString AbsentWord = QStringLiteral("snarkhunt");    // in no section
const QString AbsentText = QStringLiteral("Quetzalcoatl"); // in no section, no "s" or "k"
const QString NoteText = QStringLiteral("heliotrope");     // in the last section's note only
const QString Theme = QStringLiteral("mercy");

struct Book
{
    int scale = 1;
    QVector<BookRow> rows;
    QVector<qint64> ids;
    QStringList bodies;
    QVector<QByteArray> bodies8; // as UTF-8, as SQLite hands them over
    // The rows that have a note.
    QVector<qint64> notedIds;
    QVector<QByteArray> notes8;
    // The rows of the seven-term query, in book order.
    QVector<qint64> queryIds;
    QStringList queryBodies;
    QVector<QByteArray> queryBodies8;
    QVector<qint64> queryNotedIds;
    QVector<QByteArray> queryNotes8;
    QString folder;
    DatabaseFolders folders;
    QString path;
    QString cache; // the search index's folder
};

Book MakeBook(int scale, const QString& root)
{
    Book book;
    book.scale = scale;
    book.rows = scale == 1 ? SampleBookRows() : GeneratedBookRows(SectionCount * scale);
    // A few notes spread over the book, and the one searched for in the last row.
    for (qsizetype i = 0; i < book.rows.size(); i += 37)
        book.rows[i].note = QStringLiteral("A thought on section %1").arg(book.rows[i].id);
    book.rows.last().note = QStringLiteral("Remember the Heliotrope garden");
    const auto plant = [&book](qsizetype row, const QString& word) {
        book.rows[row].body = book.rows[row].body.toString() + QLatin1Char(' ') + word;
    };
    plant(2, QStringLiteral("A Skylark sang."));
    plant(book.rows.size() / 2, QStringLiteral("Kestrels and a skylark."));
    for (BookRow& row : book.rows) {
        // The headers index lists numerals of up to ten characters.
        if (row.roman.toString().size() > HeaderNumeralWidth)
            row.roman = QString::number(row.id);
        book.ids << row.id;
        book.bodies << row.body.toString();
        book.bodies8 << book.bodies.last().toUtf8();
        const bool noted = !row.note.isNull();
        if (noted) {
            book.notedIds << row.id;
            book.notes8 << row.note.toString().toUtf8();
        }
        const QString& body = book.bodies.last();
        if (MatchesQuery([&](int box) { return Has(body, QueryBoxes[box]); }, QueryJoins)) {
            book.queryIds << row.id;
            book.queryBodies << body;
            book.queryBodies8 << book.bodies8.last();
            if (noted) {
                book.queryNotedIds << row.id;
                book.queryNotes8 << book.notes8.last();
            }
        }
    }
    book.folder = root + QStringLiteral("/x%1").arg(scale);
    book.folders = {book.folder + QStringLiteral("/user"), book.folder + QStringLiteral("/app"),
                    book.folder + QStringLiteral("/cwd")};
    QDir().mkpath(book.folders.workingDirectory);
    book.path = DatabaseCandidates(book.folders).constFirst();
    book.cache = book.folder + QStringLiteral("/cache");
    QDir().mkpath(QFileInfo(book.path).absolutePath());
    if (const QString error = WriteBook(book.path, book.rows); !error.isEmpty())
        std::printf("cannot write the %dx book: %s\n", scale, qPrintable(error));
    return book;
}

qint64 FoundId(const RecordSearchResult& result)
{
    return result.found ? result.found->id : 0;
}

// ---- the floors of the operations

// The rows of the seven-term query, by the matcher over the UTF-8 bodies.
qint64 QueryFloor(const Book& book, const std::vector<Word>& words)
{
    QString buffer;
    return qint64(
        std::count_if(book.bodies8.cbegin(), book.bodies8.cend(), [&](const QByteArray& b) {
            return MatchesQuery([&](int box) { return Holds(b, words[size_t(box)], buffer); },
                                QueryJoins);
        }));
}

qint64 QueryFloorQt(const Book& book)
{
    return qint64(std::count_if(book.bodies.cbegin(), book.bodies.cend(), [](const QString& body) {
        return MatchesQuery([&](int box) { return Has(body, QueryBoxes[size_t(box)]); },
                            QueryJoins);
    }));
}

// The headers index's lines for the rows from `first` on, from the rows in memory.
qint64 HeadersFloor(const Book& book, qsizetype first, int lines)
{
    QStringList listed;
    QVector<qint16> ids;
    for (qsizetype i = first; i < first + lines; ++i) {
        const BookRow& row = book.rows.at(i);
        const std::optional<QString> line = HeaderLine(row.roman, row.page, row.body);
        if (!line)
            break;
        listed.append(*line);
        ids.append(qint16(row.id));
    }
    return listed.size();
}

// A page of ten sections from `first` on, from the rows in memory: what
// ComposePage makes of them (the page text, each section's place in it and
// the pages it spans).
qint64 PageFloor(const Book& book, qsizetype first)
{
    ComposedPage page;
    page.fromPage = book.rows.at(first).page;
    QString text;
    for (qsizetype i = first; i < first + 10; ++i) {
        const BookRow& row = book.rows.at(i);
        const QString paragraph = ComposeSection(row.roman, row.body);
        PageSection section;
        section.id = row.id;
        section.numeral = row.roman.isNull() ? QString() : row.roman.toString().trimmed();
        section.page = row.page;
        section.paragraphStart = int(text.size());
        section.body = row.body.isNull() ? QString() : row.body.toString();
        section.bodyStart = int(text.size() + paragraph.size() - 4 - section.body.size());
        section.shownLength = int(qBound<qsizetype>(
            0, qsizetype(PageDisplayLimit) - section.bodyStart, section.body.size()));
        page.sections.append(section);
        text += paragraph;
    }
    page.truncated = text.size() > PageDisplayLimit;
    page.text = LimitPageText(text);
    page.toPage = book.rows.at(first + 10).page;
    return page.text.isEmpty() ? 0 : qint64(page.sections.size());
}

// ---- on a record set

struct FindCase
{
    const char* name;
    QString word;
};

const FindCase FindCases[] = {
    {"find across the book: hit near the start (s, k)", NearWord},
    {"find across the book: hit in the middle (s, k)", MiddleWord},
    {"find across the book: no hit (s, k)", AbsentWord},
    {"find across the book: no hit (neither)", AbsentText},
};

void MeasureRecordSet(const Book& book, BookDatabase& scanned, BookDatabase& indexed)
{
    const int s = book.scale;
    ProgramFlags flags;
    const QString query = QuerySql(QueryBoxes, QueryJoins);
    std::vector<Word> queryWords;
    for (const QString& box : QueryBoxes)
        queryWords.emplace_back(box);

    {
        RecordSet records(scanned);
        measure(
            "open the whole book (Refresh)", s,
            [&] {
                records.setRecordSource(BookTableName);
                records.Refresh();
                return qint64(records.RecordCount());
            },
            nullptr);
    }
    for (BookDatabase* database : {&scanned, &indexed}) {
        const std::string how = database == &scanned ? " (scan)" : " (index)";
        RecordSet records(*database);
        measure(
            "seven-term query" + how, s,
            [&] {
                records.setRecordSource(query);
                records.Refresh();
                records.MoveLast();
                return qint64(records.RecordCount());
            },
            [&] { return QueryFloor(book, queryWords); }, nullptr,
            [&] { return QueryFloorQt(book); });
        records.MoveFirst();
        const Word absent(AbsentWord);
        measure(
            "find in a query: no hit (s, k)" + how, s,
            [&] {
                return FoundId(
                    SearchRecords(records, SearchDirection::Next, FindTextCriteria(AbsentWord)));
            },
            [&] { return FirstHolding(book.queryBodies8, book.queryIds, 1, absent); }, nullptr,
            [&] { return FirstHoldingQt(book.queryBodies, book.queryIds, 1, AbsentWord); });
        if (database == &scanned) {
            // The note search dialog keeps the compiled text for its Find Next.
            const NoteSearchPattern notePattern(NoteText);
            const Word note(NoteText);
            measure(
                "note search in a query (no hit)", s,
                [&] { return FoundId(SearchNotes(records, SearchDirection::Next, notePattern)); },
                [&] {
                    // The query's noted rows after the first row.
                    const qsizetype from =
                        std::upper_bound(book.queryNotedIds.cbegin(), book.queryNotedIds.cend(),
                                         book.queryIds.first()) -
                        book.queryNotedIds.cbegin();
                    return FirstHolding(book.queryNotes8, book.queryNotedIds, from, note);
                });
        }

        records.setRecordSource(BookTableName);
        records.Refresh();
        for (const FindCase& find : FindCases) {
            const Word word(find.word);
            measure(
                find.name + how, s,
                [&] {
                    return FoundId(
                        SearchRecords(records, SearchDirection::Next, FindTextCriteria(find.word)));
                },
                [&] { return FirstHolding(book.bodies8, book.ids, 1, word); }, nullptr,
                [&] { return FirstHoldingQt(book.bodies, book.ids, 1, find.word); });
        }
    }

    RecordSet records(scanned);
    records.Refresh();
    const NoteSearchPattern notePattern(NoteText);
    const Word note(NoteText);
    measure(
        "note search (hit in the last row)", s,
        [&] { return FoundId(SearchNotes(records, SearchDirection::Next, notePattern)); },
        [&] {
            const qsizetype from = book.notedIds.first() == 1 ? 1 : 0;
            return FirstHolding(book.notes8, book.notedIds, from, note);
        });

    const int lines = int(std::min<qsizetype>(HeaderLineLimit, book.rows.size()));
    measure(
        "headers index (500 lines)", s,
        [&] { return qint64(ListHeaders(records, flags).lines.size()); },
        [&] { return HeadersFloor(book, 0, lines); }, [&] { records.MoveFirst(); });

    const Word theme(Theme);
    const auto themeFloor = [&] {
        QString buffer;
        return qint64(std::count_if(book.bodies8.cbegin(), book.bodies8.cend(),
                                    [&](const QByteArray& b) { return Holds(b, theme, buffer); }));
    };
    const auto themeFloorQt = [&] {
        return qint64(std::count_if(book.bodies.cbegin(), book.bodies.cend(),
                                    [](const QString& body) { return Has(body, Theme); }));
    };
    for (SearchIndex* index : {static_cast<SearchIndex*>(nullptr), &indexed.searchIndex()}) {
        // The wizard's book is a connection of its own; the index is the main window's.
        RecordSet feast(scanned);
        measure(
            std::string("Feast theme search") + (index ? " (index)" : " (scan)"), s,
            [&] {
                const ThemeSearchResult found = FindThemeSections(scanned, Theme, index);
                feast.setRecordSource(ThemeRecordSource(found.ids));
                feast.Refresh();
                feast.MoveLast();
                return qint64(feast.RecordCount());
            },
            themeFloor, nullptr, themeFloorQt);
    }

    const qint64 middle = book.rows.size() / 2;
    measure(
        "go to a section (mid-book)", s,
        [&] {
            records.FindFirst(SectionCriteria(middle));
            return records.Bookmark().id;
        },
        nullptr, [&] { records.MoveFirst(); });
    records.FindFirst(SectionCriteria(middle));
    measure(
        "compose a page of 10 sections", s,
        [&] {
            const ComposedPage page = ComposePage(records, 10, flags);
            return page.text.isEmpty() ? qint64(0) : qint64(page.sections.size());
        },
        [&] { return PageFloor(book, middle - 1); });
}

// ---- in the main window

void MeasureMainWindow(const Book& book)
{
    QDir::setCurrent(book.folders.workingDirectory);
    SettingsStore store(book.folder + QStringLiteral("/settings/Veldrona.ini"));
    ProgramSettings settings;
    LoadSettings(store, settings);
    settings.Settings.ParagraphsPerPage = 10;
    SilentDialogs dialogs;
    auto* window = new frmMain(settings, store, dialogs, book.folders);
    if (!window->Load()) {
        std::printf("the main window did not load the %dx book\n", book.scale);
        delete window;
        return;
    }
    window->Start();
    // As the program does once the first page is shown; the index is made already.
    window->database().startSearchIndex(book.cache);
    window->database().searchIndex().waitForBuild();
    const int s = book.scale;
    const QString query = QuerySql(QueryBoxes, QueryJoins);
    RecordSet& records = window->datMain();

    const auto first = [&] {
        if (records.AbsolutePosition() != 0)
            records.MoveFirst();
    };
    const Word absent(AbsentWord);
    window->setFindText(AbsentWord);
    measure(
        "window: find across the book: no hit (s, k)", s,
        [&] {
            window->cmdFind_Click(0);
            return records.Bookmark().id == 1 ? qint64(0) : records.Bookmark().id;
        },
        [&] { return FirstHolding(book.bodies8, book.ids, 1, absent); }, first);

    frmNoteSearch* search = ShowNoteSearch(window->views().noteSearch);
    search->txtNoteSearch()->setText(NoteText);
    const Word note(NoteText);
    measure(
        "window: note search (hit in the last row)", s,
        [&] {
            search->cmdNoteSearch_Click(2);
            return records.Bookmark().id;
        },
        [&] {
            const qsizetype from = book.notedIds.first() == 1 ? 1 : 0;
            return FirstHolding(book.notes8, book.notedIds, from, note);
        },
        first);
    search->close();

    const int lines = int(std::min<qsizetype>(HeaderLineLimit, book.rows.size()));
    measure(
        "window: headers index (500 lines)", s,
        [&] { return qint64(ListHeaders(records, window->flags()).lines.size()); },
        [&] { return HeadersFloor(book, 0, lines); }, first);

    const qint64 middle = book.rows.size() / 2;
    measure(
        "window: go to a section, page of 10", s,
        [&] {
            records.FindFirst(SectionCriteria(middle));
            return records.Bookmark().id;
        },
        nullptr, first);

    records.setRecordSource(query);
    records.Refresh();
    window->flags().QueryActive = true;
    measure(
        "window: find in a query: no hit (s, k)", s,
        [&] {
            window->cmdFind_Click(0);
            return records.Bookmark().id == book.queryIds.first() ? qint64(0)
                                                                  : records.Bookmark().id;
        },
        [&] { return FirstHolding(book.queryBodies8, book.queryIds, 1, absent); }, first);
    window->flags().QueryActive = false;
    window->setFindText(QString());

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A time in nine characters: milliseconds, or microseconds below 0.1 ms.
std::string timeText(double ms)
{
    char text[16];
    if (ms < 0)
        std::snprintf(text, sizeof text, "%9s", "-");
    else if (ms < 0.1)
        std::snprintf(text, sizeof text, "%6.2f us", ms * 1000.0);
    else
        std::snprintf(text, sizeof text, "%6.2f ms", ms);
    return text;
}

void PrintTable(const QVector<Book>& books)
{
    std::printf("\n%-56s", "");
    for (const Book& book : books)
        std::printf(" | %5dx: %6lld sections                 ", book.scale,
                    static_cast<long long>(book.rows.size()));
    std::printf("\n%-56s", "operation");
    for (int i = 0; i < books.size(); ++i)
        std::printf(" | %9s %9s %7s %9s", "program", "floor", "ratio", "Qt");
    std::printf("\n");
    for (const std::string& row : Results.order) {
        std::printf("%-56s", row.c_str());
        for (const Book& book : books) {
            const auto& byScale = Results.figures[row];
            const auto it = byScale.find(book.scale);
            if (it == byScale.end()) {
                std::printf(" | %37s", "");
                continue;
            }
            const Figure& f = it->second;
            if (f.floorMs < 0)
                std::printf(" | %s %9s %7s %9s", timeText(f.programMs).c_str(), "-", "-", "");
            else
                std::printf(" | %s %s %6.2f%s %s", timeText(f.programMs).c_str(),
                            timeText(f.floorMs).c_str(), f.programMs / std::max(f.floorMs, 1e-6),
                            f.agrees ? " " : "!", timeText(f.qtMs).c_str());
        }
        std::printf("\n");
    }
    std::printf("(medians; ratio = program / floor, the floor being the same work on the rows in "
                "memory, by the program's matcher over UTF-8 for a search; Qt = the search's rows "
                "through QString::contains, case-insensitive; \"!\" marks a row whose answer "
                "differs from the floor's)\n");
}

qint64 FileSize(const QString& folder)
{
    qint64 size = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        size += file.size();
    return size;
}

} // namespace

int main(int argc, char* argv[])
{
    // The windows need not be seen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::printf("no temporary folder\n");
        return 1;
    }
    QVector<Book> books;
    for (const int scale : Scales()) {
        books << MakeBook(scale, folder.path());
        const Book& book = books.last();
        std::printf("%dx: %lld sections, %lld characters of text, %lld rows in the query, book "
                    "%.1f MB\n",
                    scale, static_cast<long long>(book.rows.size()),
                    static_cast<long long>(std::accumulate(
                        book.bodies.cbegin(), book.bodies.cend(), qint64(0),
                        [](qint64 sum, const QString& body) { return sum + body.size(); })),
                    static_cast<long long>(book.queryIds.size()),
                    double(QFileInfo(book.path).size()) / 1e6);
        std::fflush(stdout);
        {
            BookOpenResult scanned = BookDatabase::open(book.path);
            BookOpenResult indexed = BookDatabase::open(book.path);
            if (!scanned.database || !indexed.database) {
                std::printf("cannot open the %dx book: %s\n", scale, qPrintable(scanned.error));
                return 1;
            }
            QElapsedTimer build;
            build.start();
            indexed.database->startSearchIndex(book.cache);
            indexed.database->searchIndex().waitForBuild();
            const double buildMs = double(build.nsecsElapsed()) / 1e6;
            const bool ready = indexed.database->searchIndex().isReady();
            QElapsedTimer check;
            check.start();
            BookOpenResult again = BookDatabase::open(book.path);
            again.database->startSearchIndex(book.cache);
            again.database->searchIndex().waitForBuild();
            const double checkMs = double(check.nsecsElapsed()) / 1e6;
            std::printf("   search index %s: made in %.0f ms, checked at a later open in %.0f ms, "
                        "%.1f MB (%.2f of the book)\n",
                        ready && again.database->searchIndex().isReady() ? "ready" : "NOT READY",
                        buildMs, checkMs, double(FileSize(book.cache)) / 1e6,
                        double(FileSize(book.cache)) / double(QFileInfo(book.path).size()));
            std::fflush(stdout);
            MeasureRecordSet(book, *scanned.database, *indexed.database);
        }
        MeasureMainWindow(book);
        books.last().rows.clear(); // the table needs the count only
        books.last().rows.resize(book.ids.size());
    }
    PrintTable(books);
    return 0;
}
