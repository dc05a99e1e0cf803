// Times the search features on the sample book and on a generated book a
// hundred times larger: a seven-term paragraph query, a find that crosses the
// whole book and a note search, each beside a plain case-insensitive scan of
// the same texts held in memory.
#include "book/BookDatabase.h"
#include "book/RecordSet.h"
#include "book/SampleBook.h"
#include "search/FindText.h"
#include "search/QueryBuilder.h"
#include "search/RecordSearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orisande;

namespace {

constexpr int Repeats = 5;

struct Texts
{
    QStringList bodies;
    QStringList notes;
};

// The median time of a few runs, in milliseconds; result gets the last run's answer.
double medianMs(const std::function<qint64()>& run, qint64& result)
{
    std::vector<double> times;
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        result = run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double searchMs, qint64 searchResult, double scanMs,
            qint64 scanResult)
{
    std::printf("  %-34s %10.2f ms  (%lld)   plain scan %9.2f ms  (%lld)%s\n", what, searchMs,
                static_cast<long long>(searchResult), scanMs, static_cast<long long>(scanResult),
                searchResult == scanResult ? "" : "   MISMATCH");
}

// The flat condition of the query boxes, AND before OR, evaluated in memory
// with the same short cuts an engine takes.
bool matchesQuery(const QString& body, const QueryBoxTexts& boxes, const QueryConnectors& joins)
{
    bool group = true; // the AND group being read still holds
    for (int i = 0; i < QueryBoxCount; ++i) {
        if (i > 0 && joins[i - 1] == QueryConnector::Or) {
            if (group)
                return true;
            group = true;
        }
        if (group && !body.contains(boxes[i], Qt::CaseInsensitive))
            group = false;
    }
    return group;
}

qint64 idOf(RecordSet& records, const RecordSearchResult& result)
{
    if (!result.found)
        return 0;
    records.setBookmark(*result.found);
    return records.field(QStringLiteral("ID")).toLongLong();
}

void benchBook(const char* name, QVector<BookRow> rows, const QString& folder)
{
    // A few notes spread over the book, and the one searched for in the last row.
    for (qsizetype i = 0; i < rows.size(); i += 37)
        rows[i].note = QStringLiteral("A thought on section %1").arg(rows[i].id);
    rows.last().note = QStringLiteral("Remember the Heliotrope garden");

    Texts texts;
    for (const BookRow& row : rows) {
        texts.bodies << row.body.toString();
        texts.notes << row.note.toString();
    }
    qint64 characters = 0;
    for (const QString& body : texts.bodies)
        characters += body.size();

    const QString path =
        folder + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".mdb");
    const QString written = WriteBook(path, rows);
    if (!written.isEmpty()) {
        std::printf("%s: cannot write the book: %s\n", name, qPrintable(written));
        return;
    }
    BookOpenResult opened = BookDatabase::open(path);
    if (!opened.database) {
        std::printf("%s: cannot open the book: %s\n", name, qPrintable(opened.error));
        return;
    }
    RecordSet records(*opened.database);
    if (!records.Refresh()) {
        std::printf("%s: %s\n", name, qPrintable(records.lastError()));
        return;
    }
    std::printf("%s: %lld sections, %lld characters of text\n", name,
                static_cast<long long>(rows.size()), static_cast<long long>(characters));

    // Seven terms, AND and OR in turn: three AND pairs and a last term.
    const QueryBoxTexts boxes = {QStringLiteral("light"),     QStringLiteral("unity"),
                                 QStringLiteral("justice"),   QStringLiteral("mercy"),
                                 QStringLiteral("truth"),     QStringLiteral("prayer"),
                                 QStringLiteral("kingfisher")};
    const QueryConnectors joins = {QueryConnector::And, QueryConnector::Or,  QueryConnector::And,
                                   QueryConnector::Or,  QueryConnector::And, QueryConnector::Or};
    qint64 queryRows = 0;
    const double queryMs = medianMs(
        [&] {
            records.setRecordSource(QuerySql(boxes, joins));
            if (!records.Refresh())
                return qint64(-1);
            records.MoveLast();
            return qint64(records.RecordCount());
        },
        queryRows);
    qint64 scanRows = 0;
    const double queryScanMs = medianMs(
        [&] {
            return qint64(
                std::count_if(texts.bodies.cbegin(), texts.bodies.cend(), [&](const QString& body) {
                    return matchesQuery(body, boxes, joins);
                }));
        },
        scanRows);
    report("seven-term query (rows)", queryMs, queryRows, queryScanMs, scanRows);

    records.setRecordSource(QStringLiteral("tblMain"));
    records.Refresh();

    // From the first section to the end without a hit: the whole book is read.
    const QString absent = QStringLiteral("Quetzalcoatl");
    qint64 findResult = 0;
    const double findMs = medianMs(
        [&] {
            records.MoveFirst();
            return idOf(records,
                        SearchRecords(records, SearchDirection::Next, FindTextCriteria(absent)));
        },
        findResult);
    qint64 findScan = 0;
    const double findScanMs = medianMs(
        [&] {
            for (qsizetype i = 1; i < texts.bodies.size(); ++i) {
                if (texts.bodies.at(i).contains(absent, Qt::CaseInsensitive))
                    return qint64(i + 1);
            }
            return qint64(0);
        },
        findScan);
    report("find across the book (ID found)", findMs, findResult, findScanMs, findScan);

    const QString noteText = QStringLiteral("heliotrope");
    qint64 noteResult = 0;
    const double noteMs = medianMs(
        [&] {
            records.MoveFirst();
            return idOf(records, SearchRecords(records, SearchDirection::Next,
                                               NoteSearchCriteria(noteText)));
        },
        noteResult);
    qint64 noteScan = 0;
    const double noteScanMs = medianMs(
        [&] {
            for (qsizetype i = 1; i < texts.notes.size(); ++i) {
                if (texts.notes.at(i).contains(noteText, Qt::CaseInsensitive))
                    return qint64(i + 1);
            }
            return qint64(0);
        },
        noteScan);
    report("note search to the last row (ID)", noteMs, noteResult, noteScanMs, noteScan);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::printf("no temporary folder\n");
        return 1;
    }
    std::printf("Search features, median of %d runs each\n", Repeats);
    benchBook("sample book", SampleBookRows(), folder.path());
    benchBook("generated book x100", GeneratedBookRows(165 * 100), folder.path());
    return 0;
}
