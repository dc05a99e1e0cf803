#include "HeadersBook.h"
#include "book/BookSchema.h"
#include "common/ProgramFlags.h"
#include "navigation/HeaderLine.h"
#include "navigation/HeaderListing.h"
#include "support/TestEnvironment.h"

#include <QTest>

using namespace orisande;
using test::OpenBook;

namespace {

QVector<qint16> IdRange(int first, int last)
{
    QVector<qint16> ids;
    for (int id = first; id <= last; ++id)
        ids.append(qint16(id));
    return ids;
}

qint64 CurrentId(const RecordSet& records)
{
    return records.field(QStringLiteral("ID")).toLongLong();
}

} // namespace

class HeadersTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }

    void composesLine_data();
    void composesLine();
    void refusesNumeral_data();
    void refusesNumeral();

    // The listing over a record set.
    void init() { ResetProgramFlags(); }
    void listsFromCurrentRecordOnward_data();
    void listsFromCurrentRecordOnward();
    void walksWithoutRedrawing();
    void listsNullPage();
    void queryListsFromItsFirstRow();
    void failureReopensWholeBook_data();
    void failureReopensWholeBook();
};

void HeadersTest::composesLine_data()
{
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QVariant>("body");
    QTest::addColumn<QString>("line");

    const QString seventy = QString(70, QLatin1Char('a'));
    QTest::newRow("numeral padded to ten")
        << QVariant(QStringLiteral("XII")) << QVariant(57) << QVariant(QStringLiteral("Light."))
        << QStringLiteral("XII        Page: 57    Light....");
    QTest::newRow("numeral of exactly ten")
        << QVariant(QStringLiteral("CCCLXXXVII")) << QVariant(3) << QVariant(QStringLiteral("x"))
        << QStringLiteral("CCCLXXXVII Page: 3    x...");
    QTest::newRow("numeral trimmed before padding")
        << QVariant(QStringLiteral("  IV      ")) << QVariant(12) << QVariant(QStringLiteral("x"))
        << QStringLiteral("IV         Page: 12    x...");
    QTest::newRow("empty numeral")
        << QVariant(QString()) << QVariant(12) << QVariant(QStringLiteral("x"))
        << QStringLiteral("           Page: 12    x...");
    QTest::newRow("page text trimmed")
        << QVariant(QStringLiteral("I")) << QVariant(QStringLiteral(" 12 "))
        << QVariant(QStringLiteral("x")) << QStringLiteral("I          Page: 12    x...");
    QTest::newRow("empty page text gives seven blanks")
        << QVariant(QStringLiteral("I")) << QVariant(QString()) << QVariant(QStringLiteral("x"))
        << QStringLiteral("I          Page:            x...");
    QTest::newRow("blank page text gives seven blanks")
        << QVariant(QStringLiteral("I")) << QVariant(QStringLiteral("   "))
        << QVariant(QStringLiteral("x")) << QStringLiteral("I          Page:            x...");
    QTest::newRow("null page gives one blank")
        << QVariant(QStringLiteral("I")) << QVariant() << QVariant(QStringLiteral("x"))
        << QStringLiteral("I          Page:      x...");
    QTest::newRow("short body shown whole")
        << QVariant(QStringLiteral("I")) << QVariant(3) << QVariant(QStringLiteral("Short text"))
        << QStringLiteral("I          Page: 3    Short text...");
    QTest::newRow("body of exactly seventy")
        << QVariant(QStringLiteral("I")) << QVariant(3) << QVariant(seventy)
        << QStringLiteral("I          Page: 3    ") + seventy + QStringLiteral("...");
    QTest::newRow("long body cut at seventy")
        << QVariant(QStringLiteral("I")) << QVariant(3)
        << QVariant(seventy + QStringLiteral("bcdef"))
        << QStringLiteral("I          Page: 3    ") + seventy + QStringLiteral("...");
    QTest::newRow("body trimmed before the cut")
        << QVariant(QStringLiteral("I")) << QVariant(3)
        << QVariant(QStringLiteral("     ") + seventy + QStringLiteral("b"))
        << QStringLiteral("I          Page: 3    ") + seventy + QStringLiteral("...");
    QTest::newRow("null body") << QVariant(QStringLiteral("I")) << QVariant(3) << QVariant()
                               << QStringLiteral("I          Page: 3    ...");
}

void HeadersTest::composesLine()
{
    QFETCH(QVariant, roman);
    QFETCH(QVariant, page);
    QFETCH(QVariant, body);
    QFETCH(QString, line);
    const std::optional<QString> composed = HeaderLine(roman, page, body);
    QVERIFY(composed.has_value());
    QCOMPARE(*composed, line);
}

void HeadersTest::refusesNumeral_data()
{
    QTest::addColumn<QVariant>("roman");
    QTest::newRow("null numeral") << QVariant();
    QTest::newRow("numeral of eleven") << QVariant(QStringLiteral("CCCLXXXVIII"));
}

void HeadersTest::refusesNumeral()
{
    QFETCH(QVariant, roman);
    QVERIFY(!HeaderLine(roman, QVariant(3), QVariant(QStringLiteral("x"))).has_value());
}

void HeadersTest::listsFromCurrentRecordOnward_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("limit");
    QTest::newRow("last page of the book") << 165 << 165 << 165 << false;
    QTest::newRow("from the middle to the end") << 165 << 150 << 165 << false;
    QTest::newRow("600 rows ahead stop at the 500th") << 600 << 1 << 500 << true;
    QTest::newRow("exactly 500 rows ahead") << 600 << 101 << 600 << true;
    QTest::newRow("499 rows ahead") << 600 << 102 << 600 << false;
}

void HeadersTest::listsFromCurrentRecordOnward()
{
    QFETCH(int, rows);
    QFETCH(int, start);
    QFETCH(int, last);
    QFETCH(bool, limit);
    const QVector<BookRow> bookRows = test::RowsWithShortNumerals(rows);
    OpenBook book(bookRows);
    QVERIFY2(book.ok(), qPrintable(book.error));
    RecordSet& records = *book.records;
    QVERIFY(records.FindFirst(QStringLiteral("ID = %1").arg(start)));

    const HeaderListing listing = ListHeaders(records);
    QVERIFY(!listing.failed);
    QCOMPARE(listing.limitReached, limit);
    QCOMPARE(listing.ids, IdRange(start, last));
    QCOMPARE(listing.lines.size(), listing.ids.size());
    QCOMPARE(listing.caption, QStringLiteral("All headers from current page onward (%1 displayed)")
                                  .arg(last - start + 1));
    const BookRow& lastRow = bookRows[last - 1];
    QCOMPARE(listing.lines.last(), *HeaderLine(lastRow.roman, lastRow.page, lastRow.body));
    QCOMPARE(CurrentId(records), qint64(start));
    QVERIFY(!WritingText);
    QVERIFY(!UpdatingGotoList);
}

void HeadersTest::walksWithoutRedrawing()
{
    OpenBook book(SampleBookRows());
    QVERIFY2(book.ok(), qPrintable(book.error));
    RecordSet& records = *book.records;
    QVERIFY(records.FindFirst(QStringLiteral("ID = 160")));
    int changes = 0;
    int redraws = 0;
    records.setAfterChange([&] {
        ++changes;
        if (!WritingText)
            ++redraws;
    });
    const HeaderListing listing = ListHeaders(records);
    QCOMPARE(listing.lines.size(), 6);
    QCOMPARE(listing.lines.first(),
             *HeaderLine(QStringLiteral("CLX"), records.field(QStringLiteral("page")),
                         records.field(QStringLiteral("body"))));
    QVERIFY(changes >= 6);
    QCOMPARE(redraws, 0);
    QCOMPARE(CurrentId(records), qint64(160));
}

void HeadersTest::listsNullPage()
{
    OpenBook book(SmallFixtureRows());
    QVERIFY2(book.ok(), qPrintable(book.error));
    RecordSet& records = *book.records;
    QVERIFY(records.FindFirst(QStringLiteral("ID = 6")));
    const HeaderListing listing = ListHeaders(records);
    QCOMPARE(listing.ids, IdRange(6, 12));
    QVERIFY2(listing.lines[0].startsWith(QStringLiteral("           Page: 6    ")),
             qPrintable(listing.lines[0]));
    QVERIFY2(listing.lines[1].startsWith(QStringLiteral("VII        Page:      ")),
             qPrintable(listing.lines[1]));
    QVERIFY(listing.lines[1].endsWith(QStringLiteral("...")));
}

void HeadersTest::queryListsFromItsFirstRow()
{
    OpenBook book(SmallFixtureRows());
    QVERIFY2(book.ok(), qPrintable(book.error));
    RecordSet& records = *book.records;
    records.setRecordSource(
        QStringLiteral("SELECT * FROM tblMain WHERE body LIKE '*light*' ORDER BY ID"));
    QVERIFY(records.Refresh());
    QueryActive = true;
    records.MoveNext();
    records.MoveNext();
    QCOMPARE(CurrentId(records), qint64(10));

    const HeaderListing listing = ListHeaders(records);
    QCOMPARE(listing.ids, (QVector<qint16>{2, 3, 10, 11}));
    QCOMPARE(listing.caption, QStringLiteral("Headers from your 'Query' (4 displayed)"));
    QCOMPARE(CurrentId(records), qint64(10));
    QVERIFY(QueryActive);
}

void HeadersTest::failureReopensWholeBook_data()
{
    QTest::addColumn<bool>("query");
    QTest::newRow("whole book") << false;
    QTest::newRow("query active") << true;
}

void HeadersTest::failureReopensWholeBook()
{
    QFETCH(bool, query);
    // The generated numeral of 388, CCCLXXXVIII, is longer than the numeral field.
    OpenBook book(GeneratedBookRows(400));
    QVERIFY2(book.ok(), qPrintable(book.error));
    RecordSet& records = *book.records;
    if (query) {
        records.setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE ID >= 380"));
        QVERIFY(records.Refresh());
        QueryActive = true;
        records.MoveLast();
    } else {
        QVERIFY(records.FindFirst(QStringLiteral("ID = 380")));
    }
    int redraws = 0;
    records.setAfterChange([&] {
        if (!WritingText)
            ++redraws;
    });

    const HeaderListing listing = ListHeaders(records);
    QVERIFY(listing.failed);
    QCOMPARE(listing.ids, IdRange(380, 387));
    QCOMPARE(listing.caption, HeadersDesignCaption);
    QCOMPARE(records.recordSource(), BookTableName);
    QCOMPARE(CurrentId(records), qint64(1));
    QCOMPARE(records.RecordCount() > 0, true);
    QVERIFY(redraws >= 1); // the refresh shows the first page of the book
    QVERIFY(!WritingText);
    QVERIFY(!UpdatingGotoList);
    QVERIFY(!QueryActive);
}

QTEST_MAIN(HeadersTest)
#include "tst_headers.moc"
