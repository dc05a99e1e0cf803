// Times every search and every walk through the book on the sample book and
// on generated books ten and a hundred times larger, each beside its floor: a
// plain case-insensitive QString::contains scan, in memory, of the texts of
// the rows that the operation has to look at. Each row prints the program's
// time, the floor and their ratio, for 1x, 10x and 100x side by side, so the
// growth with the book shows. Times are medians of repeated runs (at least
// five, and at least 30 ms of runs in all).
//
//     bench_search              (BENCH_ONLY=text: only the rows whose name holds it)
//
// The first part times the operations on a record set; the second times the
// commands in the main window (hooks, note binding, the page composed again,
// the message given to a silent provider).
#include "book/file/BookDatabase.h"
#include "book/file/BookWriter.h"
#include "book/file/DatabaseLocator.h"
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
    while (times.size() < 5 || (total < 30 && times.size() < 201)) {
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
constexpr int Scales[] = {1, 10, 100};

// `setup`, when given, runs before each run of the program, untimed.
void measure(const std::string& row, int scale, const std::function<qint64()>& program,
             const std::function<qint64()>& floor, const std::function<void()>& setup = nullptr)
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
    Results.add(row, scale, figure);
}

// ---- the floors: plain scans of texts held in memory

bool Has(const QString& text, const QString& word)
{
    return text.contains(word, Qt::CaseInsensitive);
}

// The flat condition of the query boxes, AND before OR, with an engine's short cuts.
bool MatchesQuery(const QString& body, const QueryBoxTexts& boxes, const QueryConnectors& joins)
{
    bool group = true;
    for (int i = 0; i < QueryBoxCount; ++i) {
        if (i > 0 && joins[i - 1] == QueryConnector::Or) {
            if (group)
                return true;
            group = true;
        }
        if (group && !Has(body, boxes[i]))
            group = false;
    }
    return group;
}

// The ID of the first of `texts` (by index into `ids`) from `from` on that holds the word.
qint64 FirstHolding(const QStringList& texts, const QVector<qint64>& ids, qsizetype from,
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
const QString AbsentText = QStringLiteral("Quetzalcoatl"); // in no section
const QString NoteText = QStringLiteral("heliotrope");     // in the last section's note only
const QString Theme = QStringLiteral("mercy");

struct Book
{
    int scale = 1;
    QVector<BookRow> rows;
    QVector<qint64> ids;
    QStringList bodies;
    QStringList notes;
    // The rows of the seven-term query, in book order.
    QVector<qint64> queryIds;
    QStringList queryBodies;
    QStringList queryNotes;
    QString folder;
    DatabaseFolders folders;
    QString path;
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
    for (BookRow& row : book.rows) {
        // The headers index lists numerals of up to ten characters.
        if (row.roman.toString().size() > HeaderNumeralWidth)
            row.roman = QString::number(row.id);
        book.ids << row.id;
        book.bodies << row.body.toString();
        book.notes << row.note.toString();
        if (MatchesQuery(book.bodies.last(), QueryBoxes, QueryJoins)) {
            book.queryIds << row.id;
            book.queryBodies << book.bodies.last();
            book.queryNotes << book.notes.last();
        }
    }
    book.folder = root + QStringLiteral("/x%1").arg(scale);
    book.folders = {book.folder + QStringLiteral("/user"), book.folder + QStringLiteral("/app"),
                    book.folder + QStringLiteral("/cwd")};
    QDir().mkpath(book.folders.workingDirectory);
    book.path = DatabaseCandidates(book.folders).constFirst();
    QDir().mkpath(QFileInfo(book.path).absolutePath());
    if (const QString error = WriteBook(book.path, book.rows); !error.isEmpty())
        std::printf("cannot write the %dx book: %s\n", scale, qPrintable(error));
    return book;
}

qint64 FoundId(const RecordSearchResult& result)
{
    return result.found ? result.found->id : 0;
}

// ---- on a record set

void MeasureRecordSet(const Book& book)
{
    BookOpenResult opened = BookDatabase::open(book.path);
    if (!opened.database) {
        std::printf("cannot open the %dx book: %s\n", book.scale, qPrintable(opened.error));
        return;
    }
    BookDatabase& database = *opened.database;
    RecordSet records(database);
    ProgramFlags flags;
    const int s = book.scale;
    const QString query = QuerySql(QueryBoxes, QueryJoins);

    measure(
        "open the whole book (Refresh)", s,
        [&] {
            records.setRecordSource(BookTableName);
            records.Refresh();
            return qint64(records.RecordCount());
        },
        nullptr);
    measure(
        "seven-term query", s,
        [&] {
            records.setRecordSource(query);
            records.Refresh();
            records.MoveLast();
            return qint64(records.RecordCount());
        },
        [&] {
            return qint64(
                std::count_if(book.bodies.cbegin(), book.bodies.cend(), [](const QString& body) {
                    return MatchesQuery(body, QueryBoxes, QueryJoins);
                }));
        });
    records.MoveFirst();
    measure(
        "find in a query (no hit)", s,
        [&] {
            return FoundId(
                SearchRecords(records, SearchDirection::Next, FindTextCriteria(AbsentText)));
        },
        [&] { return FirstHolding(book.queryBodies, book.queryIds, 1, AbsentText); });
    // The note search dialog keeps the compiled text for its Find Next.
    const NoteSearchPattern notePattern(NoteText);
    measure(
        "note search in a query (no hit)", s,
        [&] { return FoundId(SearchNotes(records, SearchDirection::Next, notePattern)); },
        [&] { return FirstHolding(book.queryNotes, book.queryIds, 1, NoteText); });

    records.setRecordSource(BookTableName);
    records.Refresh();
    measure(
        "find across the book (no hit)", s,
        [&] {
            return FoundId(
                SearchRecords(records, SearchDirection::Next, FindTextCriteria(AbsentText)));
        },
        [&] { return FirstHolding(book.bodies, book.ids, 1, AbsentText); });
    measure(
        "note search (hit in the last row)", s,
        [&] { return FoundId(SearchNotes(records, SearchDirection::Next, notePattern)); },
        [&] { return FirstHolding(book.notes, book.ids, 1, NoteText); });

    const int lines = int(std::min<qsizetype>(HeaderLineLimit, book.rows.size()));
    measure(
        "headers index (500 lines)", s,
        [&] { return qint64(ListHeaders(records, flags).lines.size()); },
        [&] {
            qint64 count = 0;
            for (int i = 0; i < lines; ++i)
                count += Has(book.bodies.at(i), AbsentText) ? 0 : 1;
            return count;
        },
        [&] { records.MoveFirst(); });

    RecordSet feast(database);
    measure(
        "Feast theme search", s,
        [&] {
            const ThemeSearchResult found = FindThemeSections(database, Theme);
            feast.setRecordSource(ThemeRecordSource(found.ids));
            feast.Refresh();
            feast.MoveLast();
            return qint64(feast.RecordCount());
        },
        [&] {
            return qint64(std::count_if(book.bodies.cbegin(), book.bodies.cend(),
                                        [](const QString& body) { return Has(body, Theme); }));
        });

    const qint64 middle = book.rows.size() / 2;
    measure(
        "go to a section (mid-book)", s,
        [&] {
            records.FindFirst(SectionCriteria(middle));
            return records.Bookmark().id;
        },
        nullptr, [&] { records.MoveFirst(); });
    measure(
        "compose a page of 10 sections", s,
        [&] { return ComposePage(records, 10, flags).text.isEmpty() ? qint64(0) : qint64(10); },
        [&] {
            qint64 count = 0;
            for (qsizetype i = middle - 1; i < middle + 9; ++i)
                count += Has(book.bodies.at(i), AbsentText) ? 0 : 1;
            return count;
        });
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
    const int s = book.scale;
    const QString query = QuerySql(QueryBoxes, QueryJoins);
    RecordSet& records = window->datMain();

    const auto first = [&] {
        if (records.AbsolutePosition() != 0)
            records.MoveFirst();
    };
    window->setFindText(AbsentText);
    measure(
        "window: find across the book (no hit)", s,
        [&] {
            window->cmdFind_Click(0);
            return records.Bookmark().id == 1 ? qint64(0) : records.Bookmark().id;
        },
        [&] { return FirstHolding(book.bodies, book.ids, 1, AbsentText); }, first);

    frmNoteSearch* search = ShowNoteSearch(*window);
    search->txtNoteSearch()->setText(NoteText);
    measure(
        "window: note search (hit in the last row)", s,
        [&] {
            search->cmdNoteSearch_Click(2);
            return records.Bookmark().id;
        },
        [&] { return FirstHolding(book.notes, book.ids, 1, NoteText); }, first);
    search->close();

    const int lines = int(std::min<qsizetype>(HeaderLineLimit, book.rows.size()));
    measure(
        "window: headers index (500 lines)", s,
        [&] { return qint64(ListHeaders(records, window->flags()).lines.size()); },
        [&] {
            qint64 count = 0;
            for (int i = 0; i < lines; ++i)
                count += Has(book.bodies.at(i), AbsentText) ? 0 : 1;
            return count;
        },
        first);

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
        "window: find in a query (no hit)", s,
        [&] {
            window->cmdFind_Click(0);
            return records.Bookmark().id == book.queryIds.first() ? qint64(0)
                                                                  : records.Bookmark().id;
        },
        [&] { return FirstHolding(book.queryBodies, book.queryIds, 1, AbsentText); }, first);
    window->flags().QueryActive = false;
    window->setFindText(QString());

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A time in nine characters: milliseconds, or microseconds below 0.1 ms.
std::string timeText(double ms)
{
    char text[16];
    if (ms < 0.1)
        std::snprintf(text, sizeof text, "%6.2f us", ms * 1000.0);
    else
        std::snprintf(text, sizeof text, "%6.2f ms", ms);
    return text;
}

void PrintTable(const QVector<Book>& books)
{
    std::printf("\n%-42s", "");
    for (const Book& book : books)
        std::printf(" | %5dx: %6lld sections       ", book.scale,
                    static_cast<long long>(book.rows.size()));
    std::printf("\n%-42s", "operation");
    for (int i = 0; i < books.size(); ++i)
        std::printf(" | %9s %9s %7s", "program", "floor", "ratio");
    std::printf("\n");
    for (const std::string& row : Results.order) {
        std::printf("%-42s", row.c_str());
        for (const int scale : Scales) {
            const auto& byScale = Results.figures[row];
            const auto it = byScale.find(scale);
            if (it == byScale.end()) {
                std::printf(" | %27s", "");
                continue;
            }
            const Figure& f = it->second;
            if (f.floorMs < 0)
                std::printf(" | %s %9s %7s", timeText(f.programMs).c_str(), "-", "-");
            else
                std::printf(" | %s %s %6.2f%s", timeText(f.programMs).c_str(),
                            timeText(f.floorMs).c_str(), f.programMs / std::max(f.floorMs, 1e-6),
                            f.agrees ? " " : "!");
        }
        std::printf("\n");
    }
    std::printf("(medians; ratio = program / floor; \"!\" marks a row whose answer differs from "
                "the floor's)\n");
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
    for (const int scale : Scales) {
        books << MakeBook(scale, folder.path());
        std::printf("%dx: %lld sections, %lld characters of text, %lld rows in the query\n", scale,
                    static_cast<long long>(books.last().rows.size()),
                    static_cast<long long>(std::accumulate(
                        books.last().bodies.cbegin(), books.last().bodies.cend(), qint64(0),
                        [](qint64 sum, const QString& body) { return sum + body.size(); })),
                    static_cast<long long>(books.last().queryIds.size()));
        std::fflush(stdout);
        MeasureRecordSet(books.last());
        MeasureMainWindow(books.last());
    }
    PrintTable(books);
    return 0;
}
