/*
 * Checks the index of section headers at three levels: the text HeaderLine composes for one row,
 * the listing ListHeaders gathers by walking a record set, and the frmHeaders window that shows
 * such a listing over the main window. The listing tests open a book of their own and pass m_flags
 * in, while the window tests start the main window through m_fixture and work on its record set
 * and flags. A recurring rule is that a walk which succeeds leaves the record set on the row it
 * began on, and one which fails reopens the whole book at its first row. Qt Test runs init and
 * cleanup around each data row, so flags and main window do not carry over from one to the next.
 */
#include "HeadersBook.h"
#include "book/file/BookSchema.h"
#include "common/ProgramFlags.h"
#include "common/ui/TextBox.h"
#include "navigation/HeaderLine.h"
#include "navigation/HeaderListing.h"
#include "navigation/ui/frmHeaders.h"
#include "search/ui/frmQuery.h"
#include "shell/ui/MainWindowViews.h"
#include "shell/ui/frmMain.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"
#include "support/SmallFixtureRows.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace orisande;
using test::MainWindowFixture;
using test::OpenBook;

namespace {

// Both ends are included: IdRange(385, 387) gives 385, 386, 387, and a first above last gives an
// empty list. The element type is that of HeaderListing::ids, so the two compare directly.
QVector<qint16> IdRange(int first, int last)
{
    QVector<qint16> ids;
    // The counter is an int, wider than the ids, so it can step past the largest qint16 and end
    // the loop.
    for (int id = first; id <= last; ++id)
        ids.append(qint16(id));
    return ids;
}

// The result is a qint64, which is why the callers wrap the expected number in qint64() for
// QCOMPARE. A value that does not convert to a number comes out as 0.
qint64 CurrentId(const RecordSet& records)
{
    return records.field(QStringLiteral("ID")).toLongLong();
}

// Takes from the front of HeaderIDs() as many ids as the list shows lines, so line n of the list
// goes with id n. HeaderIDs() must hold at least that many entries.
QVector<qint16> ListedIds(const frmHeaders* headers)
{
    const int lines = headers->lstAll()->count();
    return QVector<qint16>(headers->HeaderIDs().cbegin(), headers->HeaderIDs().cbegin() + lines);
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// is not a test but fills the table that the slot of the same name reads with QFETCH.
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
    void init() { m_flags = {}; }
    void listsFromCurrentRecordOnward_data();
    void listsFromCurrentRecordOnward();
    void walksWithoutRedrawing();
    void listsBodiesOfEveryLength_data();
    void listsBodiesOfEveryLength();
    void listsNullPage();
    void queryListsFromItsFirstRow();
    void failureReopensWholeBook_data();
    void failureReopensWholeBook();

    // The window over the main window.
    void cleanup() { m_fixture.tearDown(); }
    void opensFromEachPlace_data();
    void opensFromEachPlace();
    void windowListsLimit_data();
    void windowListsLimit();
    void windowShowsNullPage();
    void windowFollowsQuery();
    void queryDialogOpensIndex();
    void doubleClickWithoutSelection();
    void choosesOrCloses_data();
    void choosesOrCloses();
    void takesActivationBack();
    void windowFailurePath();

private:
    frmHeaders* openHeaders();
    ProgramFlags m_flags; // the listing's own, away from a main window
    // The cleanup slot tears this down after the line and listing tests too, which do not start
    // it, and also after a test that stopped at a failed check.
    MainWindowFixture m_fixture;
};

// Opens the index by direct call, without menu, key or button. The result is null when no window
// was opened, so callers verify it first. A window that merely fails to take the focus gives a
// warning and is still returned.
frmHeaders* HeadersTest::openHeaders()
{
    frmHeaders* headers = ShowHeadersIndex(m_fixture.window()->views().navigation);
    if (headers && !test::WaitUntilFocused(headers))
        qWarning("the headers index did not become active");
    return headers;
}

// The rows fix the layout: the numeral padded to ten, a blank, "Page: ", the page, four blanks, at
// most seventy characters of body, three dots. The dots are added whether or not the body was cut.
void HeadersTest::composesLine_data()
{
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QVariant>("body");
    QTest::addColumn<QString>("line");

    const QString seventy = QString(70, QLatin1Char('a'));
    // XII takes seven blanks to reach ten, and the separating blank makes eight. The body's own
    // full stop stays, so the line ends in four dots.
    QTest::newRow("numeral padded to ten")
        << QVariant(QStringLiteral("XII")) << QVariant(57) << QVariant(QStringLiteral("Light."))
        << QStringLiteral("XII        Page: 57    Light....");
    QTest::newRow("numeral of exactly ten")
        << QVariant(QStringLiteral("CCCLXXXVII")) << QVariant(3) << QVariant(QStringLiteral("x"))
        << QStringLiteral("CCCLXXXVII Page: 3    x...");
    // The value is ten characters long with its blanks. Trimming leaves IV, which then gets eight
    // blanks of padding.
    QTest::newRow("numeral trimmed before padding")
        << QVariant(QStringLiteral("  IV      ")) << QVariant(12) << QVariant(QStringLiteral("x"))
        << QStringLiteral("IV         Page: 12    x...");
    // A string that is empty still makes a line, with ten blanks for the numeral. The variant
    // without a value in refusesNumeral_data is refused instead.
    QTest::newRow("empty numeral")
        << QVariant(QString()) << QVariant(12) << QVariant(QStringLiteral("x"))
        << QStringLiteral("           Page: 12    x...");
    QTest::newRow("page text trimmed")
        << QVariant(QStringLiteral("I")) << QVariant(QStringLiteral(" 12 "))
        << QVariant(QStringLiteral("x")) << QStringLiteral("I          Page: 12    x...");
    // Twelve blanks stand between the colon and the body: one after the colon, seven for the page,
    // four before the body.
    QTest::newRow("empty page text gives seven blanks")
        << QVariant(QStringLiteral("I")) << QVariant(QString()) << QVariant(QStringLiteral("x"))
        << QStringLiteral("I          Page:            x...");
    QTest::newRow("blank page text gives seven blanks")
        << QVariant(QStringLiteral("I")) << QVariant(QStringLiteral("   "))
        << QVariant(QStringLiteral("x")) << QStringLiteral("I          Page:            x...");
    // A null page is not treated like an empty one. Here six blanks follow the colon: one, then
    // one for the page, then four.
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
    // The order matters: cutting first would keep five blanks and 65 letters, where the line must
    // have all seventy letters.
    QTest::newRow("body trimmed before the cut")
        << QVariant(QStringLiteral("I")) << QVariant(3)
        << QVariant(QStringLiteral("     ") + seventy + QStringLiteral("b"))
        << QStringLiteral("I          Page: 3    ") + seventy + QStringLiteral("...");
    // A missing body leaves just the dots, whereas a missing numeral refuses the whole line.
    QTest::newRow("null body") << QVariant(QStringLiteral("I")) << QVariant(3) << QVariant()
                               << QStringLiteral("I          Page: 3    ...");
    // One line of the list stays one row.
    QTest::newRow("line break shown as a blank")
        << QVariant(QStringLiteral("I")) << QVariant(3)
        << QVariant(QStringLiteral("The first line.\r\nThe second."))
        << QStringLiteral("I          Page: 3    The first line. The second....");
    QTest::newRow("lone line feed and carriage return shown as blanks")
        << QVariant(QStringLiteral("I")) << QVariant(3) << QVariant(QStringLiteral("a\nb\rc"))
        << QStringLiteral("I          Page: 3    a b c...");
    // The carriage return is character 70 and the line feed 71, so the cut keeps half of the
    // break. That half still becomes one blank, and the blank is not trimmed away before the dots.
    QTest::newRow("break cut in two at seventy")
        << QVariant(QStringLiteral("I")) << QVariant(3)
        << QVariant(seventy.left(69) + QStringLiteral("\r\nzz"))
        << QStringLiteral("I          Page: 3    ") + seventy.left(69) + QStringLiteral(" ...");
    // The break begins at character 71, so nothing of it is left, not even a blank.
    QTest::newRow("break after seventy cut off")
        << QVariant(QStringLiteral("I")) << QVariant(3)
        << QVariant(seventy + QStringLiteral("\r\nzz"))
        << QStringLiteral("I          Page: 3    ") + seventy + QStringLiteral("...");
}

void HeadersTest::composesLine()
{
    QFETCH(QVariant, roman);
    QFETCH(QVariant, page);
    QFETCH(QVariant, body);
    QFETCH(QString, line);
    const std::optional<QString> composed = HeaderLine(roman, page, body);
    // An empty optional must not be dereferenced, so the check comes before the comparison.
    QVERIFY(composed.has_value());
    QCOMPARE(*composed, line);
}

// CCCLXXXVIII, the numeral of 388, has eleven characters, one more than the column holds. It is
// refused, not shortened; the ten characters of 387 are accepted in composesLine_data.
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
    // From 101 to 600 there are exactly 500 rows. The limit counts as reached although no row is
    // left beyond it; starting one row later gives 499 and no limit.
    QTest::newRow("exactly 500 rows ahead") << 600 << 101 << 600 << true;
    QTest::newRow("499 rows ahead") << 600 << 102 << 600 << false;
}

void HeadersTest::listsFromCurrentRecordOnward()
{
    QFETCH(int, rows);
    QFETCH(int, start);
    QFETCH(int, last);
    QFETCH(bool, limit);
    // Rows with short numerals are needed for a long walk: with GeneratedBookRows the numeral of
    // 388 would end it early, as failureReopensWholeBook shows.
    const QVector<BookRow> bookRows = test::RowsWithShortNumerals(rows);
    OpenBook book(bookRows);
    QVERIFY2(book.ok(), qPrintable(book.error));
    RecordSet& records = *book.records;
    QVERIFY(records.FindFirst(QStringLiteral("ID = %1").arg(start)));

    const HeaderListing listing = ListHeaders(records, m_flags);
    QVERIFY(!listing.failed);
    QCOMPARE(listing.limitReached, limit);
    QCOMPARE(listing.ids, IdRange(start, last));
    QCOMPARE(listing.lines.size(), listing.ids.size());
    // The caption counts the lines listed, not the rows of the book: from 150 to 165 it says 16.
    QCOMPARE(listing.caption, QStringLiteral("All headers from current page onward (%1 displayed)")
                                  .arg(last - start + 1));
    // Ids begin at 1 and the vector at 0, so the row with id 500 is bookRows[499].
    const BookRow& lastRow = bookRows[last - 1];
    QCOMPARE(listing.lines.last(), *HeaderLine(lastRow.roman, lastRow.page, lastRow.body));
    // The walk moves the record set itself, so it has to come back to its first row and leave both
    // flags off again.
    QCOMPARE(CurrentId(records), qint64(start));
    QVERIFY(!m_flags.WritingText);
    QVERIFY(!m_flags.UpdatingGotoList);
}

// The walk sets off the record set's change callback at each step, and WritingText is what tells
// that callback not to redraw. The test counts both the changes and those that came with the flag
// off.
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
        if (!m_flags.WritingText)
            ++redraws;
    });
    const HeaderListing listing = ListHeaders(records, m_flags);
    QCOMPARE(listing.lines.size(), 6);
    // The fields can be read here because the record set is back on row 160, the row of the first
    // line.
    QCOMPARE(listing.lines.first(),
             *HeaderLine(QStringLiteral("CLX"), records.field(QStringLiteral("page")),
                         records.field(QStringLiteral("body"))));
    // Without this check, a callback that had not run at all would also give no redraws.
    QVERIFY(changes >= 6);
    QCOMPARE(redraws, 0);
    QCOMPARE(CurrentId(records), qint64(160));
}

// The walk reads only the start of a long body: the line must be the one
// the whole body gives, whatever comes before and after the cut.
void HeadersTest::listsBodiesOfEveryLength_data()
{
    QTest::addColumn<QString>("body");
    const QString blanks(400, QLatin1Char(' '));
    const QString text = QStringLiteral("The word of mercy and of light, ");
    QTest::newRow("long plain text") << text.repeated(40);
    // The first 400 characters are blank, so a reading that stopped among them would find no text
    // for the line.
    QTest::newRow("blanks before a long text") << blanks + text.repeated(40);
    QTest::newRow("blanks and breaks before a word")
        << QStringLiteral(" \r\n\t").repeated(100) + text;
    // The line takes the 32 characters of text and 38 of the blanks after it. A part that ended
    // among the blanks and was trimmed there would give a shorter line.
    QTest::newRow("a short text, then blanks, then more")
        << text + blanks + QStringLiteral("after the blanks") + blanks;
    // Character 70 is a blank that belongs to the line, because the z far behind it keeps it from
    // being trimmed. A part read without the z would lose it.
    QTest::newRow("text ending in blanks after the line's length")
        << QString(69, QLatin1Char('a')) + blanks + QStringLiteral("z");
    // In UTF-8 the three characters take 9 bytes, in a QString 4 units, so a length counted in
    // bytes is not the length of the line.
    QTest::newRow("characters of two, three and four bytes")
        << QStringLiteral("\u00e9\u20ac\U0001D11E").repeated(200);
    // The leading letter shifts the pairs: 1 + 34 * 2 = 69 units, so unit 70 is the first half of
    // the 35th pair.
    QTest::newRow("four-byte characters across the cut")
        << QStringLiteral("a") + QStringLiteral("\U0001D11E").repeated(300);
    // QString::trimmed() removes these spaces as well, so a reading that skipped ASCII blanks
    // alone would take them for the start of the text.
    QTest::newRow("no-break and ideographic spaces first")
        << QStringLiteral("\u00a0\u3000").repeated(300) + text.repeated(5);
    QTest::newRow("only blanks") << blanks.repeated(3);
    // Seventeen repeats make 68 characters, then come an a and a carriage return: the cut at
    // seventy falls inside a break.
    QTest::newRow("breaks inside the line") << QStringLiteral("a\r\nb").repeated(400);
}

void HeadersTest::listsBodiesOfEveryLength()
{
    QFETCH(QString, body);
    QVector<BookRow> rows = test::RowsWithShortNumerals(40);
    // The body goes to ids 11, 13 and so on to 29, with ordinary rows between them, so anything
    // carried over from one row to the next would show. The walk starts on one of the long bodies.
    for (int i = 10; i < 30; i += 2)
        rows[i].body = body;
    OpenBook book(rows);
    QVERIFY2(book.ok(), qPrintable(book.error));
    RecordSet& records = *book.records;
    QVERIFY(records.FindFirst(QStringLiteral("ID = 11")));
    const HeaderListing listing = ListHeaders(records, m_flags);
    QCOMPARE(listing.ids, IdRange(11, 40));
    for (int line = 0; line < listing.lines.size(); ++line) {
        const BookRow& row = rows[line + 10];
        QCOMPARE(listing.lines[line], *HeaderLine(row.roman, row.page, row.body));
    }
    // Back on the row it began on, the record set gives its whole body.
    QCOMPARE(records.field(QStringLiteral("body")), rows[10].body);
}

void HeadersTest::listsNullPage()
{
    OpenBook book(test::SmallFixtureRows());
    QVERIFY2(book.ok(), qPrintable(book.error));
    RecordSet& records = *book.records;
    QVERIFY(records.FindFirst(QStringLiteral("ID = 6")));
    const HeaderListing listing = ListHeaders(records, m_flags);
    QCOMPARE(listing.ids, IdRange(6, 12));
    // Row 6 has an empty numeral: ten blanks and the separator stand before its page. Row 7 has
    // the null page.
    QVERIFY2(listing.lines[0].startsWith(QStringLiteral("           Page: 6    ")),
             qPrintable(listing.lines[0]));
    QVERIFY2(listing.lines[1].startsWith(QStringLiteral("VII        Page:      ")),
             qPrintable(listing.lines[1]));
    QVERIFY(listing.lines[1].endsWith(QStringLiteral("...")));
}

// With a query active the listing begins at the first row of the result, not at the current
// record, and still returns to the current record afterwards.
void HeadersTest::queryListsFromItsFirstRow()
{
    OpenBook book(test::SmallFixtureRows());
    QVERIFY2(book.ok(), qPrintable(book.error));
    RecordSet& records = *book.records;
    records.setRecordSource(
        QStringLiteral("SELECT * FROM tblMain WHERE body LIKE '*light*' ORDER BY ID"));
    QVERIFY(records.Refresh());
    m_flags.QueryActive = true;
    // The matches are 2, 3, 10 and 11, so two steps lead to 10. Starting away from the first row
    // is what tells the two ways of listing apart.
    records.MoveNext();
    records.MoveNext();
    QCOMPARE(CurrentId(records), qint64(10));

    const HeaderListing listing = ListHeaders(records, m_flags);
    QCOMPARE(listing.ids, (QVector<qint16>{2, 3, 10, 11}));
    QCOMPARE(listing.caption, QStringLiteral("Headers from your 'Query' (4 displayed)"));
    QCOMPARE(CurrentId(records), qint64(10));
    QVERIFY(m_flags.QueryActive);
}

void HeadersTest::failureReopensWholeBook_data()
{
    QTest::addColumn<bool>("query");
    QTest::newRow("whole book") << false;
    QTest::newRow("query active") << true;
}

// Both cases list from 380 and stop at 388, keeping the eight lines before it. The listing then
// drops the query, if there was one, and opens the whole table at its first row.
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
        m_flags.QueryActive = true;
        // The current record is now 400, yet the ids checked below begin at 380, the first row of
        // the query.
        records.MoveLast();
    } else {
        QVERIFY(records.FindFirst(QStringLiteral("ID = 380")));
    }
    int redraws = 0;
    // A change counts as a redraw when WritingText is off, so a count of at least one shows that
    // the flag was cleared before the refresh, not just by the time ListHeaders returned.
    records.setAfterChange([&] {
        if (!m_flags.WritingText)
            ++redraws;
    });

    const HeaderListing listing = ListHeaders(records, m_flags);
    QVERIFY(listing.failed);
    QCOMPARE(listing.ids, IdRange(380, 387));
    QCOMPARE(listing.caption, AllHeadersCaption);
    QCOMPARE(records.recordSource(), BookTableName);
    QCOMPARE(CurrentId(records), qint64(1));
    QCOMPARE(records.RecordCount() > 0, true);
    QVERIFY(redraws >= 1); // the refresh shows the first page of the book
    QVERIFY(!m_flags.WritingText);
    QVERIFY(!m_flags.UpdatingGotoList);
    QVERIFY(!m_flags.QueryActive);
}

void HeadersTest::opensFromEachPlace_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("View menu entry") << QStringLiteral("menu");
    QTest::newRow("Ctrl+H") << QStringLiteral("shortcut");
    QTest::newRow("Headers button") << QStringLiteral("button");
}

// Goes through the menu, the key or the button instead of openHeaders(), so it covers their
// connection to the index too.
void HeadersTest::opensFromEachPlace()
{
    QFETCH(QString, how);
    frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(30));
    QVERIFY(window);
    QVERIFY(window->datMain().FindFirst(QStringLiteral("ID = 21")));
    const QString page = test::txtMain(window)->text();
    if (how == QLatin1String("menu"))
        test::menuEntry(window, QStringLiteral("mnuView_1"))->trigger();
    else if (how == QLatin1String("shortcut"))
        test::press(Qt::Key_H, Qt::ControlModifier);
    else
        QTest::mouseClick(test::cmdGoTo(window), Qt::LeftButton);

    // The event loop runs while this waits, which lets the window appear after the click or key
    // press has returned.
    QTRY_COMPARE(test::OpenWindowCount(QStringLiteral("frmHeaders")), 1);
    auto* headers = test::OpenWindow<frmHeaders>(QStringLiteral("frmHeaders"));
    QCOMPARE(headers->windowTitle(),
             QStringLiteral("All headers from current page onward (10 displayed)"));
    QCOMPARE(ListedIds(headers), IdRange(21, 30));
    QCOMPARE(headers->lstAll()->item(0)->text(),
             QStringLiteral("XXI        Page: 43    Section 21. The word of mercy and of "
                            "light...."));
    QCOMPARE(headers->lstAll()->currentRow(), 0);
    QVERIFY(headers->lstAll()->item(0)->isSelected());
    // QFontInfo describes the font really in use, not the one asked for. The padded numerals line
    // up just in a font of fixed pitch.
    QVERIFY(QFontInfo(headers->lstAll()->font()).fixedPitch());
    QCOMPARE(headers->cmdOk()->text(), QStringLiteral("&Go to this text"));
    QCOMPARE(headers->cmdAll()->text(), QStringLiteral("&Close"));
    // The main window still shows the page it showed.
    QCOMPARE(test::txtMain(window)->text(), page);
    QCOMPARE(CurrentId(window->datMain()), qint64(21));
}

void HeadersTest::windowListsLimit_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("lines");
    QTest::newRow("600 rows ahead") << 1 << 500;
    QTest::newRow("exactly 500 ahead") << 101 << 500;
    QTest::newRow("last page") << 600 << 1;
}

void HeadersTest::windowListsLimit()
{
    QFETCH(int, start);
    QFETCH(int, lines);
    frmMain* window = m_fixture.start(test::RowsWithShortNumerals(600));
    QVERIFY(window);
    QVERIFY(window->datMain().FindFirst(QStringLiteral("ID = %1").arg(start)));
    frmHeaders* headers = openHeaders();
    QVERIFY(headers);
    QCOMPARE(headers->lstAll()->count(), lines);
    // The last id is start + lines - 1: 1 + 500 - 1 = 500 for the first row, 101 + 500 - 1 = 600
    // for the second.
    QCOMPARE(ListedIds(headers), IdRange(start, start + lines - 1));
    QCOMPARE(headers->windowTitle(),
             QStringLiteral("All headers from current page onward (%1 displayed)").arg(lines));
    QCOMPARE(CurrentId(window->datMain()), qint64(start));
}

void HeadersTest::windowShowsNullPage()
{
    frmMain* window = m_fixture.start(test::SmallFixtureRows());
    QVERIFY(window);
    QVERIFY(window->datMain().FindFirst(QStringLiteral("ID = 7")));
    frmHeaders* headers = openHeaders();
    QVERIFY(headers);
    QVERIFY2(
        headers->lstAll()->item(0)->text().startsWith(QStringLiteral("VII        Page:      ")),
        qPrintable(headers->lstAll()->item(0)->text()));
}

void HeadersTest::windowFollowsQuery()
{
    frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(60));
    QVERIFY(window);
    RecordSet& records = window->datMain();
    records.setRecordSource(
        QStringLiteral("SELECT * FROM tblMain WHERE ID IN (8, 19, 33, 47) ORDER BY ID"));
    // The flag is set before Refresh() so that whatever runs during the refresh already sees the
    // query as active.
    window->flags().QueryActive = true;
    QVERIFY(records.Refresh());
    records.MoveNext();
    records.MoveNext();
    QCOMPARE(CurrentId(records), qint64(33));
    const QString page = test::txtMain(window)->text();

    frmHeaders* headers = openHeaders();
    QVERIFY(headers);
    QCOMPARE(headers->windowTitle(), QStringLiteral("Headers from your 'Query' (4 displayed)"));
    QCOMPARE(ListedIds(headers), (QVector<qint16>{8, 19, 33, 47}));
    QVERIFY(headers->lstAll()->item(0)->text().startsWith(QStringLiteral("VIII ")));
    // The index begins at 8, while the main window stays on 33 and keeps its text.
    QCOMPARE(CurrentId(records), qint64(33));
    QCOMPARE(test::txtMain(window)->text(), page);
    QVERIFY(window->flags().QueryActive);
}

void HeadersTest::queryDialogOpensIndex()
{
    frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(40));
    QVERIFY(window);
    QTest::mouseClick(test::cmdQuery(window, 0), Qt::LeftButton);
    frmQuery* query = test::OpenWindow<frmQuery>(QStringLiteral("frmQuery"));
    QVERIFY(query);
    QVERIFY(!query->chkHeader()->isChecked());
    // The question mark stands for exactly one character, so the pattern finds sections 30 to 39
    // and neither "Section 3." nor "Section 40.".
    query->txtQuery(0)->setText(QStringLiteral("Section 3?."));
    query->chkHeader()->setChecked(true);
    QTest::mouseClick(query->cmdQuery(0), Qt::LeftButton);

    QTRY_COMPARE(test::OpenWindowCount(QStringLiteral("frmHeaders")), 1);
    auto* headers = test::OpenWindow<frmHeaders>(QStringLiteral("frmHeaders"));
    QCOMPARE(headers->windowTitle(), QStringLiteral("Headers from your 'Query' (10 displayed)"));
    QCOMPARE(ListedIds(headers), IdRange(30, 39));
    QVERIFY(window->flags().QueryActive);
    QVERIFY(m_fixture.dialogs().messages.isEmpty()); // no count message with the index
    QTRY_VERIFY(!test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));
}

void HeadersTest::doubleClickWithoutSelection()
{
    frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(30));
    QVERIFY(window);
    QVERIFY(window->datMain().FindFirst(QStringLiteral("ID = 28")));
    frmHeaders* headers = openHeaders();
    QVERIFY(headers);
    QCOMPARE(headers->lstAll()->count(), 3);
    // The index opens with its first line current and selected, so both have to be undone to get a
    // list without a choice.
    headers->lstAll()->clearSelection();
    headers->lstAll()->setCurrentRow(-1);
    QPointer<frmHeaders> open(headers);
    const QRect last = headers->lstAll()->visualItemRect(headers->lstAll()->item(2));
    // The point lies three line heights under the last of the three lines, on empty space. The
    // next check makes sure it is still inside the viewport.
    const QPoint below(last.center().x(), last.bottom() + 3 * last.height());
    QVERIFY(headers->lstAll()->viewport()->rect().contains(below));
    QTest::mouseDClick(headers->lstAll()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    QTest::mouseClick(headers->cmdOk(), Qt::LeftButton);
    // A window closed with deleteLater() would still exist here. Delivering the deferred deletions
    // now makes the pointer null in that case, so the check after it means something.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(open);
    QVERIFY(open->isVisible());
    QCOMPARE(CurrentId(window->datMain()), qint64(28));
}

void HeadersTest::choosesOrCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("moves");
    QTest::newRow("double click") << QStringLiteral("double click") << true;
    QTest::newRow("Enter in the list") << QStringLiteral("enter") << true;
    QTest::newRow("Go to this text") << QStringLiteral("go to") << true;
    QTest::newRow("Close") << QStringLiteral("close") << false;
    QTest::newRow("Escape") << QStringLiteral("escape") << false;
}

// Row 4 is the fifth line, so from record 11 the choice leads to 11 + 4 = 15. Closing must leave
// the record and the text as they were.
void HeadersTest::choosesOrCloses()
{
    QFETCH(QString, how);
    QFETCH(bool, moves);
    frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(30));
    QVERIFY(window);
    QVERIFY(window->datMain().FindFirst(QStringLiteral("ID = 11")));
    const QString page = test::txtMain(window)->text();
    frmHeaders* headers = openHeaders();
    QVERIFY(headers);
    QListWidget* list = headers->lstAll();
    QPointer<frmHeaders> closing(headers);
    if (how == QLatin1String("double click")) {
        const QRect line = list->visualItemRect(list->item(4));
        // The single click makes the line current before the double click chooses it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
    } else if (how == QLatin1String("enter")) {
        // The index opens with the focus in the list, on its first line.
        QCOMPARE(test::focusName(), QStringLiteral("lstAll"));
        QCOMPARE(list->currentRow(), 0);
        for (int line = 0; line < 4; ++line)
            test::press(Qt::Key_Down);
        QCOMPARE(list->currentRow(), 4);
        test::press(Qt::Key_Return);
    } else if (how == QLatin1String("go to")) {
        list->setCurrentRow(4);
        QTest::mouseClick(headers->cmdOk(), Qt::LeftButton);
    } else if (how == QLatin1String("close")) {
        // A line other than the first is made current here and for Escape too, so an unchanged
        // record shows that closing ignores the choice.
        list->setCurrentRow(4);
        QTest::mouseClick(headers->cmdAll(), Qt::LeftButton);
    } else {
        list->setCurrentRow(4);
        test::press(Qt::Key_Escape);
    }
    // The pointer turns null when the window is destroyed, not when it is hidden, so this waits
    // for the index to be deleted.
    QTRY_VERIFY(closing.isNull());
    if (moves) {
        QCOMPARE(CurrentId(window->datMain()), qint64(15));
        QVERIFY(test::txtMain(window)->text().startsWith(QStringLiteral("XV. Section 15.")));
        QVERIFY(window->windowTitle().contains(QStringLiteral(" - Section XV")));
    } else {
        QCOMPARE(CurrentId(window->datMain()), qint64(11));
        QCOMPARE(test::txtMain(window)->text(), page);
    }
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
}

// While the index is open the main window cannot keep the activation: trying gives one beep, and
// the index becomes active again.
void HeadersTest::takesActivationBack()
{
    frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(30));
    QVERIFY(window);
    frmHeaders* headers = openHeaders();
    QVERIFY(headers);
    QVERIFY(headers->isActiveWindow());
    // Opening the index must not beep, or the count of one below would not belong to the attempt.
    QCOMPARE(m_fixture.dialogs().beeps, 0);
    window->activateWindow();
    QTRY_COMPARE(m_fixture.dialogs().beeps, 1);
    QTRY_VERIFY(headers->isActiveWindow());
    QVERIFY(headers->isVisible());
}

// The window still opens after a failed listing. It shows the lines gathered before 388 with none
// selected, under the plain title and without a message, while the main window behind it has gone
// back to the whole book at section I.
void HeadersTest::windowFailurePath()
{
    // Section 388's numeral, CCCLXXXVIII, does not fit the numeral field.
    frmMain* window = m_fixture.start(GeneratedBookRows(400));
    QVERIFY(window);
    RecordSet& records = window->datMain();
    records.setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE ID >= 385 ORDER BY ID"));
    window->flags().QueryActive = true;
    QVERIFY(records.Refresh());
    frmHeaders* headers = openHeaders();
    QVERIFY(headers);
    QCOMPARE(ListedIds(headers), IdRange(385, 387));
    QCOMPARE(headers->windowTitle(), QStringLiteral("All Headers"));
    QVERIFY(headers->lstAll()->selectedItems().isEmpty());
    QCOMPARE(records.recordSource(), QStringLiteral("tblMain"));
    QVERIFY(!window->flags().QueryActive);
    QCOMPARE(CurrentId(records), qint64(1));
    QVERIFY(test::txtMain(window)->text().startsWith(QStringLiteral("I. ")));
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
}

// Supplies main() with a QApplication, which the windows need. The moc output is included after it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(HeadersTest)
#include "tst_headers.moc"
