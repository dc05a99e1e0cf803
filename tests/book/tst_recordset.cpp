/*
 * Checks the record set that holds a current row over a table or query of the book: moving,
 * finding, bookmarks, fields and changing the source. Many tests attach a HookProbe, whose list of
 * "before" and "after" events shows whether a change took place and in what order its hooks ran.
 * Failure is tested as closely as success: a refused, impossible or unreadable change must leave
 * the current row, the rows and the source as they were. The last tests write to the book file,
 * partly through a second SQLite connection, to check that rows and statements kept from earlier
 * reads do not hide newer data.
 */
#include "BookFixtures.h"
#include "RecordSetProbe.h"
#include "book/records/RecordSet.h"
#include "support/TestEnvironment.h"
#include "support/WriteNote.h"

#include <QTest>
#include <sqlite3.h>

using namespace orisande;
using namespace orisande::test;

namespace {

// The wording matters to the tests: "grace" is in bodies 2, 4 and 6, in two of them with a
// capital, while just note 4 contains it. Sections 1 and 2 share page 3, and 4 and 5 share page 8.
QVector<BookRow> SmallBook()
{
    const auto row = [](qint64 id, int page, const char* body, const QVariant& note) {
        return BookRow{id, page, FixtureRoman(int(id)), QString::fromUtf8(body), note};
    };
    return {row(1, 3, "In the beginning was light.", QVariant()),
            row(2, 3, "Grace abounding, and it's true.", QStringLiteral("first note")),
            row(3, 5, "Unity of all.", QVariant()),
            row(4, 8, "Grace and justice.", QStringLiteral("grace noted")),
            row(5, 8, "Mercy.", QVariant()),
            row(6, 12, "Knowledge and grace.", QVariant())};
}

// Goes through the set in its own order and leaves it at EOF, so a caller that needs a current row
// afterwards has to move again. An empty set gives an empty list.
QList<qint64> WalkIds(RecordSet& records)
{
    QList<qint64> ids;
    for (records.MoveFirst(); !records.EOF(); records.MoveNext())
        ids.append(CurrentId(records));
    return ids;
}

// BOF and EOF are reached by stepping off the first or last row, as no find leads there. The moves
// run the hooks, so tests call this before they attach a probe.
void GoTo(RecordSet& records, const QString& where)
{
    if (where == QLatin1String("BOF")) {
        records.MoveFirst();
        records.MovePrevious();
    } else if (where == QLatin1String("EOF")) {
        records.MoveLast();
        records.MoveNext();
    } else {
        records.FindFirst(QStringLiteral("ID = ") + where);
    }
}

// Runs one operation by name on the record set; its result.
bool RunOperation(RecordSet& records, const QString& operation)
{
    // Matches each row of the fixture, so a find with it goes to the neighbouring row or to the
    // first or last one. From section 3, FindNext gives 4 and FindLast gives 6.
    const QString any = QStringLiteral("ID > 0");
    if (operation == QLatin1String("MoveFirst"))
        return records.MoveFirst();
    if (operation == QLatin1String("MoveLast"))
        return records.MoveLast();
    if (operation == QLatin1String("MoveNext"))
        return records.MoveNext();
    if (operation == QLatin1String("MovePrevious"))
        return records.MovePrevious();
    if (operation == QLatin1String("FindFirst"))
        return records.FindFirst(any);
    if (operation == QLatin1String("FindLast"))
        return records.FindLast(any);
    if (operation == QLatin1String("FindNext"))
        return records.FindNext(any);
    if (operation == QLatin1String("FindPrevious"))
        return records.FindPrevious(any);
    // A find without a match still returns true, because the search itself was carried out;
    // NoMatch tells the rest.
    if (operation == QLatin1String("FailedFind"))
        return records.FindNext(QStringLiteral("ID < 0"));
    // Goes to the row that is already current. Such a change still counts as one and runs both
    // hooks.
    if (operation == QLatin1String("setBookmark"))
        return records.setBookmark(records.Bookmark());
    // Whatever name was not caught above ends in Refresh, so a new operation needs its own branch
    // before this line.
    return records.Refresh();
}

} // namespace

// Each test and each data row gets its own directory, book and record set, so tests may delete
// rows or rewrite notes in the file.
class tst_RecordSet final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();
    void cleanup();

    void refreshMakesTheFirstRowCurrent();
    void wholeTableComesInIdOrder();
    void wholeTableRunsAndGaps_data();
    void wholeTableRunsAndGaps();
    void movesAndTheirEnds();
    void finds_data();
    void finds();
    void failedFindKeepsTheRowAndRunsTheHooksOnce();
    void noMatchLastsUntilTheNextMoveOrFind();
    void findsCrossManyRows_data();
    void findsCrossManyRows();
    void querySource();
    void emptyQueryResult();
    void badRecordSource_data();
    void badRecordSource();
    void badCriteria_data();
    void badCriteria();
    void bookmarks();
    void fieldsByNameIgnoringCase();
    void hooksComeInOrderAndNest();
    void everyChangeRunsOneHookPair_data();
    void everyChangeRunsOneHookPair();
    void aRefusedChangeChangesNothing_data();
    void aRefusedChangeChangesNothing();
    void aRowThatCannotBeReadUndoesTheMove_data();
    void aRowThatCannotBeReadUndoesTheMove();
    void aWalkComesBackToItsFirstRowAsItWasRead();
    void aWalkOfBodyStartsGivesWholeBodiesWhenAsked();
    void aFindSeesWhatWasWrittenSinceTheLastOne_data();
    void aFindSeesWhatWasWrittenSinceTheLastOne();
    void rowsReadBeforeShowWhatWasCommittedSince_data();
    void rowsReadBeforeShowWhatWasCommittedSince();

private:
    QTemporaryDir* m_dir = nullptr;
    std::unique_ptr<BookDatabase> m_book;
    std::unique_ptr<RecordSet> m_records;
};

// After this section 1 is current and no hook is attached yet, so a probe made in a test sees just
// the changes of that test.
void tst_RecordSet::init()
{
    m_dir = new QTemporaryDir;
    m_book = OpenFixture(*m_dir, QStringLiteral("Veldrona.mdb"), SmallBook());
    QVERIFY(m_book);
    m_records = std::make_unique<RecordSet>(*m_book);
    QVERIFY(m_records->Refresh());
}

// The record set works on the book, and the book keeps its file in the directory open, so they are
// released in this order before the directory is removed.
void tst_RecordSet::cleanup()
{
    m_records.reset();
    m_book.reset();
    delete m_dir;
    m_dir = nullptr;
}

void tst_RecordSet::refreshMakesTheFirstRowCurrent()
{
    // A set of its own, because the shared one has already been refreshed and could not show the
    // state before the first Refresh.
    RecordSet records(*m_book);
    QCOMPARE(records.recordSource(), QStringLiteral("tblMain"));
    QCOMPARE(records.databaseName(), m_book->path());
    HookProbe probe(records);
    QVERIFY(records.Refresh());
    // Before the first Refresh the set has no rows, which the probe notes as "empty"; the hooks
    // run for this change like for a move.
    QCOMPARE(probe.take(), QStringList({"before:empty", "after:1"}));
    QCOMPARE(CurrentId(records), 1);
    QVERIFY(!records.BOF());
    QVERIFY(!records.EOF());
    QCOMPARE(records.RecordCount(), 6);
    QCOMPARE(records.AbsolutePosition(), 0);

    records.MoveLast();
    probe.take();
    QVERIFY(records.Refresh()); // reopens and goes back to the first row
    QCOMPARE(probe.take(), QStringList({"before:6", "after:1"}));
}

// Without a key the rows lie in the file in the order they were written;
// the whole table still comes in ID order, a plain query in SQLite's order.
void tst_RecordSet::wholeTableComesInIdOrder()
{
    const QString path = m_dir->filePath(QStringLiteral("nokey.mdb"));
    // ID is a plain INTEGER column without a key, so SQLite stores the rows under hidden row
    // numbers in the order 4, 1, 3, 2. An empty string back from the helper means that the file
    // was written.
    QCOMPARE(
        WriteRawDatabase(path, {QStringLiteral("CREATE TABLE tblMain (ID INTEGER, page INTEGER, "
                                               "roman TEXT, body TEXT, note TEXT)"),
                                QStringLiteral("INSERT INTO tblMain (ID, page, body) VALUES "
                                               "(4, 8, 'd'), (1, 3, 'a'), (3, 5, 'c'), (2, "
                                               "3, 'b')")}),
        QString());
    const auto book = BookDatabase::open(path).database;
    QVERIFY(book);
    RecordSet records(*book);
    QVERIFY(records.Refresh());
    QCOMPARE(WalkIds(records), QList<qint64>({1, 2, 3, 4}));

    // The question mark stands for one character and each body is one letter long, so the query
    // returns all four rows and differs from the table in its order alone.
    records.setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE body LIKE '?'"));
    QVERIFY(records.Refresh());
    QCOMPARE(WalkIds(records), QList<qint64>({4, 1, 3, 2}));
}

// The gap matters for positions. In 1, 2, 4, 5, 6 the ID 4 is at position 2, whereas subtracting
// the first ID would give 3. The single row tests the case where first and last are the same.
void tst_RecordSet::wholeTableRunsAndGaps_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("a run from 1") << QList<qint64>{1, 2, 3, 4, 5};
    QTest::newRow("a run from 7") << QList<qint64>{7, 8, 9, 10, 11};
    QTest::newRow("a gap") << QList<qint64>{1, 2, 4, 5, 6};
    QTest::newRow("one row") << QList<qint64>{3};
}

// The whole table's IDs, whether they run without a gap or not: every row
// once in ID order, each found at its place, and no place for an ID the
// table does not hold.
void tst_RecordSet::wholeTableRunsAndGaps()
{
    QFETCH(QList<qint64>, ids);
    const QString path = m_dir->filePath(QStringLiteral("runs.mdb"));
    QStringList values;
    // The same argument fills both places, so ID 7 becomes (7, 3, 'section 7').
    for (const qint64 id : ids)
        values << QStringLiteral("(%1, 3, 'section %1')").arg(id);
    QCOMPARE(
        WriteRawDatabase(path, {QStringLiteral("CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, "
                                               "page INTEGER, roman TEXT, body TEXT, "
                                               "note TEXT)"),
                                QStringLiteral("INSERT INTO tblMain (ID, page, body) VALUES ") +
                                    values.join(QStringLiteral(", "))}),
        QString());
    const auto book = BookDatabase::open(path).database;
    QVERIFY(book);
    RecordSet records(*book);
    QVERIFY(records.Refresh());
    QCOMPARE(records.RecordCount(), int(ids.size()));
    QCOMPARE(WalkIds(records), ids);
    // PositionOf and idAt must undo each other: the position counts from 0 in the order of the
    // walk.
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(records.PositionOf(ids[i]), i);
        QCOMPARE(records.idAt(i), ids[i]);
    }
    // The nearest numbers outside the table, for example 0 and 6 for the run from 1 to 5, give -1
    // instead of a position beyond the ends.
    QCOMPARE(records.PositionOf(ids.constFirst() - 1), -1);
    QCOMPARE(records.PositionOf(ids.constLast() + 1), -1);
    QVERIFY(records.FindFirst(QStringLiteral("ID = %1").arg(ids.constLast())));
    QCOMPARE(CurrentId(records), ids.constLast());
    // The row before it, or none before the first.
    QVERIFY(records.FindPrevious(QStringLiteral("body LIKE 'section*'")));
    // With a single row there is nothing before it: the find reports no match and the row stays.
    // With five rows it lands on the fourth ID, as the current row is skipped although it would
    // match.
    QCOMPARE(records.NoMatch(), ids.size() == 1);
    QCOMPARE(CurrentId(records), ids.size() > 1 ? ids[ids.size() - 2] : ids.constLast());
}

// The places before the first and after the last row are positions of their own. Stepping onto one
// is a change with both hooks; stepping further out is none. The way back leads to the nearest
// row, so MovePrevious from EOF gives section 6.
void tst_RecordSet::movesAndTheirEnds()
{
    RecordSet& records = *m_records;
    HookProbe probe(records);

    records.MoveLast();
    QCOMPARE(probe.take(), QStringList({"before:1", "after:6"}));
    records.MoveNext();
    QCOMPARE(probe.take(), QStringList({"before:6", "after:EOF"}));
    QVERIFY(records.EOF());
    QVERIFY(!records.BOF());
    QVERIFY(!records.hasCurrentRecord());
    // Without a current row the position is -1, fields are null and the bookmark is invalid, so
    // callers can ask without checking first.
    QCOMPARE(records.AbsolutePosition(), -1);
    QVERIFY(records.field(QStringLiteral("ID")).isNull());
    QVERIFY(!records.Bookmark().valid);

    records.MoveNext(); // already past the end: nothing happens
    QVERIFY(records.EOF());
    QCOMPARE(probe.take(), QStringList());

    records.MovePrevious();
    QCOMPARE(probe.take(), QStringList({"before:EOF", "after:6"}));
    records.MoveFirst();
    QCOMPARE(probe.take(), QStringList({"before:6", "after:1"}));
    records.MovePrevious();
    QCOMPARE(probe.take(), QStringList({"before:1", "after:BOF"}));
    QVERIFY(records.BOF());
    QVERIFY(!records.EOF());
    records.MovePrevious();
    QCOMPARE(probe.take(), QStringList());
    // From BOF the next row is the first one, not the second.
    records.MoveNext();
    QCOMPARE(probe.take(), QStringList({"before:BOF", "after:1"}));
    records.MoveNext();
    QCOMPARE(CurrentId(records), 2);
    QCOMPARE(records.AbsolutePosition(), 1);
}

// Covers where a search begins and ends. First and Last look at the whole set whatever row is
// current; Next and Previous begin beside the current row and do not wrap round at the ends.
void tst_RecordSet::finds_data()
{
    QTest::addColumn<QString>("start"); // an ID, "BOF" or "EOF"
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("found"); // the row current afterwards; no match keeps `start`

    const QString grace = QStringLiteral("body LIKE '*grace*'");
    QTest::newRow("first by ID") << "4"
                                 << "First"
                                 << "ID = 2"
                                 << "2";
    QTest::newRow("first by page without a blank") << "1"
                                                   << "First"
                                                   << "page =5"
                                                   << "3";
    // Section 5 is current, yet the search starts at the top and finds section 2.
    QTest::newRow("first of several") << "5"
                                      << "First" << grace << "2";
    QTest::newRow("last of several") << "1"
                                     << "Last" << grace << "6";
    // Section 2 matches as well but is skipped, or repeating a search would stay on the same hit
    // for good.
    QTest::newRow("next skips the current row") << "2"
                                                << "Next" << grace << "4";
    QTest::newRow("next after the last match") << "6"
                                               << "Next" << grace << "no match";
    QTest::newRow("previous") << "6"
                              << "Previous" << grace << "4";
    QTest::newRow("previous skips the current row") << "4"
                                                    << "Previous" << grace << "2";
    QTest::newRow("previous before the first match") << "2"
                                                     << "Previous" << grace << "no match";
    // Before the first row there is no current row to skip, so section 1 itself can be found.
    QTest::newRow("next from BOF starts at the first row") << "BOF"
                                                           << "Next"
                                                           << "ID = 1"
                                                           << "1";
    QTest::newRow("previous from EOF starts at the last row") << "EOF"
                                                              << "Previous"
                                                              << "ID = 6"
                                                              << "6";
    QTest::newRow("next from EOF") << "EOF"
                                   << "Next"
                                   << "ID = 1"
                                   << "no match";
    QTest::newRow("previous from BOF") << "BOF"
                                       << "Previous"
                                       << "ID = 6"
                                       << "no match";
    // A doubled quote inside the criteria stands for one apostrophe, as in SQL, and so finds
    // "it's" in section 2.
    QTest::newRow("quote in the text") << "1"
                                       << "First"
                                       << "body LIKE '*it''s*'"
                                       << "2";
    // Section 2 has the word in its body but not in its note, so landing on 4 shows that the note
    // is what was searched. Capitals make no difference.
    QTest::newRow("note") << "1"
                          << "First"
                          << "note LIKE '*GRACE*'"
                          << "4";
    // Read as mercy OR (grace AND page 12), the first match is section 5. Were OR to bind first,
    // page 12 would be asked of both words and the result would be 6.
    QTest::newRow("AND before OR") << "1"
                                   << "First"
                                   << "body LIKE '*mercy*' OR body LIKE '*grace*' AND page = 12"
                                   << "5";
    QTest::newRow("nothing matches") << "3"
                                     << "First"
                                     << "body LIKE '*zeal*'"
                                     << "no match";
}

void tst_RecordSet::finds()
{
    QFETCH(QString, start);
    QFETCH(QString, direction);
    QFETCH(QString, criteria);
    QFETCH(QString, found);
    RecordSet& records = *m_records;
    GoTo(records, start);
    // Makes sure that the start was reached, since a wrong start could still lead to the expected
    // row.
    QCOMPARE(PositionText(records), start);

    HookProbe probe(records);
    bool ok = false;
    if (direction == QLatin1String("First"))
        ok = records.FindFirst(criteria);
    else if (direction == QLatin1String("Last"))
        ok = records.FindLast(criteria);
    else if (direction == QLatin1String("Next"))
        ok = records.FindNext(criteria);
    else
        ok = records.FindPrevious(criteria);
    QVERIFY2(ok, qPrintable(records.lastError()));
    const bool noMatch = found == QLatin1String("no match");
    QCOMPARE(records.NoMatch(), noMatch);
    QCOMPARE(PositionText(records), noMatch ? start : found);
    // One "before" and one "after" for each find, whether it matched or not.
    QCOMPARE(probe.events.size(), 2);
}

// Section 3 is the one row with this word and it is current, so the search passes it by and finds
// nothing. The "after" event then names the same row with the mark for no match.
void tst_RecordSet::failedFindKeepsTheRowAndRunsTheHooksOnce()
{
    RecordSet& records = *m_records;
    records.FindFirst(QStringLiteral("ID = 3"));
    HookProbe probe(records);
    QVERIFY(records.FindNext(QStringLiteral("body LIKE '*unity*'")));
    QCOMPARE(probe.take(), QStringList({"before:3", "after:3!nomatch"}));
    QCOMPARE(CurrentId(records), 3);
}

// Goes through the ways in which NoMatch is cleared: a move, a successful find, a bookmark, and a
// Refresh. A flag left standing would make handlers report the same failed search again on a later
// change.
void tst_RecordSet::noMatchLastsUntilTheNextMoveOrFind()
{
    RecordSet& records = *m_records;
    const QString absent = QStringLiteral("body LIKE '*zeal*'");
    records.FindFirst(absent);
    QVERIFY(records.NoMatch());
    records.MoveNext();
    QVERIFY(!records.NoMatch());
    records.MoveNext();
    QVERIFY(!records.NoMatch()); // a later move does not bring it back

    records.FindFirst(absent);
    QVERIFY(records.NoMatch());
    records.FindFirst(QStringLiteral("ID = 5"));
    QVERIFY(!records.NoMatch());

    records.FindLast(absent);
    // The bookmark leads to the row that is already current, and even that clears the flag.
    const RecordBookmark here = records.Bookmark();
    records.setBookmark(here);
    QVERIFY(!records.NoMatch());

    records.FindLast(absent);
    QVERIFY(records.Refresh());
    QVERIFY(!records.NoMatch());

    records.FindLast(absent);
    // Section 1 is current, so this steps off to BOF; leaving the rows clears the flag as well.
    records.MovePrevious();
    QVERIFY(!records.NoMatch());
}

// The criteria are tested on runs of rows; finds must cross the runs' ends
// and keep the record source's order.
void tst_RecordSet::findsCrossManyRows_data()
{
    // In these patterns # stands for one digit, so "2#0" fits 200, 210 and so on up to 290.
    // Searching forward from 1 gives 200 and backward from the end gives 290, which shows that the
    // match nearest to the start is taken and not just one from the right run of rows.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<qint64>("found");

    const QString whole = QStringLiteral("tblMain");
    const QString reversed = QStringLiteral("SELECT * FROM tblMain ORDER BY ID DESC");
    QTest::newRow("next, far away")
        << whole << "1" << true << "body LIKE '*Section 300 *'" << qint64(300);
    QTest::newRow("next, first of several far away")
        << whole << "1" << true << "body LIKE '*Section 2#0 *'" << qint64(200);
    QTest::newRow("previous from the end")
        << whole << "EOF" << false << "body LIKE '*Section 2#0 *'" << qint64(290);
    QTest::newRow("previous, far away") << whole << "299" << false << "ID = 1" << qint64(1);
    // With descending order "next" means a smaller ID: after 300 the first match is 290, and going
    // back from 1 it is 200.
    QTest::newRow("next in a reversed source")
        << reversed << "300" << true << "body LIKE '*Section 2#0 *'" << qint64(290);
    QTest::newRow("previous in a reversed source")
        << reversed << "1" << false << "body LIKE '*Section 2#0 *'" << qint64(200);
    // Section 299 exists but comes before 150 in this order, so looking onwards must not find it.
    // A found value of 0 stands for no match, as the IDs start at 1.
    QTest::newRow("next in a reversed source, nothing after")
        << reversed << "150" << true << "ID = 299" << qint64(0);
}

void tst_RecordSet::findsCrossManyRows()
{
    QFETCH(QString, source);
    QFETCH(QString, start);
    QFETCH(bool, forward);
    QFETCH(QString, criteria);
    QFETCH(qint64, found);

    // Three hundred sections on pages 3 to 302, far more than the small fixture, so that a search
    // has to go on through many rows.
    QList<int> pages;
    for (int i = 0; i < 300; ++i)
        pages.append(3 + i);
    const auto book = OpenFixture(*m_dir, QStringLiteral("long.mdb"), RowsOnPages(pages));
    QVERIFY(book);
    RecordSet records(*book);
    records.setRecordSource(source);
    QVERIFY(records.Refresh());
    QCOMPARE(records.RecordCount(), 300);
    GoTo(records, start);
    // Without a match the position must be the one from before the search, whether that is a row
    // or an end.
    const QString before = PositionText(records);
    QVERIFY(forward ? records.FindNext(criteria) : records.FindPrevious(criteria));
    QCOMPARE(records.NoMatch(), found == 0);
    QCOMPARE(PositionText(records), found == 0 ? before : QString::number(found));
}

void tst_RecordSet::querySource()
{
    RecordSet& records = *m_records;
    // Bodies 2, 4 and 6 match; by falling page number 12, 8, 3 they come as 6, 4, 2, and moves and
    // finds follow that order instead of the IDs.
    records.setRecordSource(
        QStringLiteral("SELECT * FROM tblMain WHERE body LIKE '*grace*' ORDER BY page DESC"));
    QVERIFY(records.Refresh());
    QCOMPARE(records.RecordCount(), 3);
    QCOMPARE(CurrentId(records), 6);
    QCOMPARE(WalkIds(records), QList<qint64>({6, 4, 2}));

    // The walk above ended at EOF, so a current row is needed again before the search whose
    // failure should keep it.
    records.MoveFirst();
    QVERIFY(records.FindFirst(QStringLiteral("ID = 3"))); // in the book, not in the query
    QVERIFY(records.NoMatch());
    QCOMPARE(CurrentId(records), 6);
    // Section 1 is on page 3 too but is not in the query, so the search lands on section 2.
    QVERIFY(records.FindNext(QStringLiteral("page = 3")));
    QCOMPARE(CurrentId(records), 2);
    QCOMPARE(records.field(QStringLiteral("roman")).toString(), QStringLiteral("II"));
    // One step back in the query's order leads from 2 to 4.
    records.MovePrevious();
    QCOMPARE(CurrentId(records), 4);

    records.setRecordSource(QStringLiteral("tblMain"));
    QVERIFY(records.Refresh());
    QCOMPARE(records.RecordCount(), 6);
}

// An empty result is a valid one: Refresh succeeds and runs both hooks. BOF and EOF are then true
// together, which does not happen while there are rows.
void tst_RecordSet::emptyQueryResult()
{
    RecordSet& records = *m_records;
    HookProbe probe(records);
    records.setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE body LIKE '*zeal*'"));
    QVERIFY(records.Refresh());
    QCOMPARE(probe.take(), QStringList({"before:1", "after:empty"}));
    QVERIFY(records.BOF());
    QVERIFY(records.EOF());
    QCOMPARE(records.RecordCount(), 0);
    QVERIFY(records.field(QStringLiteral("body")).isNull());
    QVERIFY(!records.Bookmark().valid);
    // With no row to go to, these moves do nothing and run no hook, so a handler that moves cannot
    // set itself off again.
    records.MoveNext();
    records.MoveLast();
    QCOMPARE(probe.take(), QStringList()); // no row to move to
}

// Three kinds of expected error: a text to compare exactly, an empty one where SQLite words the
// message and it just has to exist, and "busy", which is no message but tells the test to lock the
// book.
void tst_RecordSet::badRecordSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("error"); // empty: SQLite's own message

    QTest::newRow("syntax error") << "SELEC * FROM tblMain"
                                  << "";
    QTest::newRow("unknown table") << "SELECT * FROM tblOther"
                                   << "";
    QTest::newRow("unknown field") << "SELECT * FROM tblMain WHERE colour = 1"
                                   << "";
    QTest::newRow("no ID field") << "SELECT body FROM tblMain"
                                 << "The record source does not return the field ID.";
    QTest::newRow("not a SELECT") << "DELETE FROM tblMain"
                                  << "The record source must be one SELECT statement over tblMain.";
    QTest::newRow("a second statement")
        << "SELECT * FROM tblMain; DELETE FROM tblMain"
        << "The record source must be one SELECT statement over tblMain.";
    // ESCAPE takes a single character, so two of them make the LIKE fail.
    QTest::newRow("error while reading") << "SELECT * FROM tblMain WHERE body LIKE '*' ESCAPE 'xy'"
                                         << "";
    // Another program holds the book: the query itself is sound.
    QTest::newRow("book busy") << "SELECT * FROM tblMain WHERE ID > 4"
                               << "busy";
}

// A Refresh that fails must leave a working set behind. The test therefore starts from a query in
// the middle of its rows, 3 out of 2, 3 and 5, so that a lost source, row list or position would
// each show.
void tst_RecordSet::badRecordSource()
{
    QFETCH(QString, source);
    QFETCH(QString, error);
    RecordSet& records = *m_records;
    const QString query = QStringLiteral("SELECT * FROM tblMain WHERE ID IN (2, 3, 5)");
    records.setRecordSource(query);
    QVERIFY(records.Refresh());
    QVERIFY(records.MoveNext());
    QCOMPARE(CurrentId(records), 3);
    sqlite3* other = nullptr;
    const bool busy = error == QLatin1String("busy");
    if (busy) {
        QCOMPARE(sqlite3_open(QFile::encodeName(m_book->path()).constData(), &other), SQLITE_OK);
        // An exclusive transaction on a second connection keeps the book's own connection from
        // reading while Refresh is tried.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    HookProbe probe(records);
    records.setRecordSource(source);
    const bool refreshed = records.Refresh();
    // The lock is given up before the first check. A failed check returns from the function at
    // once and would leave the connection open, and the checks further down read the file
    // themselves.
    if (other) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    QVERIFY(!refreshed);
    QVERIFY(!records.lastError().isEmpty());
    if (!error.isEmpty() && !busy)
        QCOMPARE(records.lastError(), error);
    QCOMPARE(probe.take(), QStringList({"before:3"})); // no row to show, no afterChange
    // The set is as it was: its source, its rows, its current row and its fields.
    QCOMPARE(records.recordSource(), query);
    QCOMPARE(records.RecordCount(), 3);
    QCOMPARE(CurrentId(records), 3);
    QCOMPARE(records.field(QStringLiteral("body")), QVariant(QStringLiteral("Unity of all.")));
    // Moving on to 5 and then to EOF proves that the list of rows is still that of the old query;
    // in the whole table section 4 would come next.
    QVERIFY(records.MoveNext());
    QCOMPARE(CurrentId(records), 5);
    QVERIFY(records.MoveNext());
    QVERIFY(records.EOF());

    // Six IDs are still in the file, so neither the DELETE alone nor the one after a semicolon was
    // carried out.
    QCOMPARE(ColumnInFile(m_book->path(), QStringLiteral("ID")).size(), 6); // nothing ran
    records.setRecordSource(QStringLiteral("tblMain"));
    QVERIFY(records.Refresh());
    // A Refresh that succeeds clears the message of the failed one.
    QVERIFY(records.lastError().isEmpty());
    QCOMPARE(records.RecordCount(), 6);
}

void tst_RecordSet::badCriteria_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("criteria");
    QTest::newRow("syntax error") << "3"
                                  << "body LIKE";
    QTest::newRow("unknown field") << "3"
                                   << "colour = 'red'";
    // The text closes one expression and goes on with a DELETE. It has to be turned down as a
    // whole, and the test counts the IDs in the file afterwards.
    QTest::newRow("a second statement") << "3"
                                        << "1); DELETE FROM tblMain; --";
    QTest::newRow("error while testing") << "3"
                                         << "body LIKE '*' ESCAPE 'xy'";
    // At EOF no row is left to test, yet the wrong criteria must still be reported and not pass
    // for a search without a match.
    QTest::newRow("syntax error with no rows left") << "EOF"
                                                    << "body LIKE";
}

// Criteria that cannot be used differ from a search without a match: NoMatch is set in both cases,
// but here the find returns false, gives an error and runs neither hook. The next good find clears
// the error.
void tst_RecordSet::badCriteria()
{
    QFETCH(QString, start);
    QFETCH(QString, criteria);
    RecordSet& records = *m_records;
    GoTo(records, start);
    HookProbe probe(records);
    QVERIFY(!records.FindNext(criteria));
    QVERIFY(records.NoMatch());
    QVERIFY(!records.lastError().isEmpty());
    QCOMPARE(PositionText(records), start);
    QCOMPARE(probe.take(), QStringList());
    QCOMPARE(ColumnInFile(m_book->path(), QStringLiteral("ID")).size(), 6);
    QVERIFY(records.FindFirst(QStringLiteral("ID = 2")));
    QVERIFY(records.lastError().isEmpty());
}

// A bookmark names a row, and going to it is a change with both hooks. One that is empty or names
// a row outside the source is turned down without hooks, and the current row stays.
void tst_RecordSet::bookmarks()
{
    RecordSet& records = *m_records;
    records.FindFirst(QStringLiteral("ID = 3"));
    const RecordBookmark three = records.Bookmark();
    QVERIFY(three.valid);
    records.MoveLast();
    QVERIFY(records.Bookmark() != three);
    HookProbe probe(records);
    records.setBookmark(three);
    QCOMPARE(probe.take(), QStringList({"before:6", "after:3"}));
    QCOMPARE(records.Bookmark(), three);

    records.setBookmark(RecordBookmark{});
    QCOMPARE(probe.take(), QStringList());
    QCOMPARE(records.lastError(), QStringLiteral("Not a valid bookmark."));
    QCOMPARE(CurrentId(records), 3);

    // A row outside the record source cannot be made current.
    records.setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE page = 8"));
    QVERIFY(records.Refresh());
    probe.take();
    records.setBookmark(three);
    QCOMPARE(probe.take(), QStringList());
    // The new source holds sections 4 and 5, and Refresh had made 4 current; the bookmark of
    // section 3 does not alter that.
    QCOMPARE(CurrentId(records), 4);
}

void tst_RecordSet::fieldsByNameIgnoringCase()
{
    RecordSet& records = *m_records;
    records.MoveNext();
    QCOMPARE(records.field(QStringLiteral("ID")), QVariant(qint64(2)));
    QCOMPARE(records.field(QStringLiteral("id")), QVariant(qint64(2)));
    QCOMPARE(records.field(QStringLiteral("Roman")), QVariant(QStringLiteral("II")));
    QCOMPARE(records.field(QStringLiteral("PAGE")), QVariant(qint64(3)));
    QCOMPARE(records.field(QStringLiteral("body")).toString(),
             QStringLiteral("Grace abounding, and it's true."));
    QCOMPARE(records.field(QStringLiteral("Note")).toString(), QStringLiteral("first note"));
    // A field the table does not have gives null, the same as an empty one, so a misspelt name
    // brings no error.
    QVERIFY(records.field(QStringLiteral("colour")).isNull());
    records.MoveNext();
    // Section 3 has no note. The body is read as well, to tell a null field from a row that was
    // not read.
    QVERIFY(records.field(QStringLiteral("note")).isNull());
    QVERIFY(!records.field(QStringLiteral("body")).isNull());

    // A book whose fields are spelt otherwise.
    const QString path = m_dir->filePath(QStringLiteral("upper.mdb"));
    QCOMPARE(
        WriteRawDatabase(path, {QStringLiteral("CREATE TABLE tblMain (id INTEGER PRIMARY KEY, "
                                               "PAGE INTEGER, ROMAN TEXT, Body TEXT, NOTE TEXT)"),
                                QStringLiteral("INSERT INTO tblMain VALUES (1, 3, 'I', 'x', "
                                               "'n')")}),
        QString());
    const auto book = BookDatabase::open(path).database;
    QVERIFY(book);
    // Names are matched without regard to case on the table's side too: the columns are called id,
    // PAGE, ROMAN, Body and NOTE here.
    RecordSet other(*book);
    QVERIFY(other.Refresh());
    QCOMPARE(other.field(QStringLiteral("ID")), QVariant(qint64(1)));
    QCOMPARE(other.field(QStringLiteral("roman")), QVariant(QStringLiteral("I")));
    QCOMPARE(other.field(QStringLiteral("note")), QVariant(QStringLiteral("n")));
}

// A move made inside afterChange runs its own pair of hooks to the end before the outer move
// returns. The outer caller then finds section 3 current, not the section 2 it moved to, so code
// after a move must not rely on where that move was heading.
void tst_RecordSet::hooksComeInOrderAndNest()
{
    RecordSet& records = *m_records;
    HookProbe probe(records);
    bool nestedOnce = false;
    probe.onAfter = [&] {
        // Moves on just once and from section 2 alone, since the inner change runs this same
        // function again for section 3.
        if (!nestedOnce && CurrentId(records) == 2) {
            nestedOnce = true;
            records.MoveNext(); // a move made by the handling itself
            probe.events.append(QStringLiteral("nested move returned"));
        }
    };
    records.MoveNext();
    probe.events.append(QStringLiteral("outer move returned"));
    QCOMPARE(probe.take(), QStringList({"before:1", "after:2", "before:2", "after:3",
                                        "nested move returned", "outer move returned"}));
    QCOMPARE(CurrentId(records), 3);
}

// All rows start from section 3, in the middle, so each operation has somewhere to go. Each of
// them, even a failed find or a bookmark to the same row, gives one pair of events.
void tst_RecordSet::everyChangeRunsOneHookPair_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("MoveFirst") << "MoveFirst" << QStringList{"before:3", "after:1"};
    QTest::newRow("MoveLast") << "MoveLast" << QStringList{"before:3", "after:6"};
    QTest::newRow("MoveNext") << "MoveNext" << QStringList{"before:3", "after:4"};
    QTest::newRow("MovePrevious") << "MovePrevious" << QStringList{"before:3", "after:2"};
    QTest::newRow("FindFirst") << "FindFirst" << QStringList{"before:3", "after:1"};
    QTest::newRow("FindLast") << "FindLast" << QStringList{"before:3", "after:6"};
    QTest::newRow("FindNext") << "FindNext" << QStringList{"before:3", "after:4"};
    QTest::newRow("FindPrevious") << "FindPrevious" << QStringList{"before:3", "after:2"};
    QTest::newRow("failed find") << "FailedFind" << QStringList{"before:3", "after:3!nomatch"};
    QTest::newRow("bookmark to the same row")
        << "setBookmark" << QStringList{"before:3", "after:3"};
    QTest::newRow("Refresh") << "Refresh" << QStringList{"before:3", "after:1"};
}

void tst_RecordSet::everyChangeRunsOneHookPair()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, events);
    RecordSet& records = *m_records;
    GoTo(records, QStringLiteral("3"));
    HookProbe probe(records);
    QVERIFY(RunOperation(records, operation));
    QCOMPARE(probe.take(), events);
}

void tst_RecordSet::aRefusedChangeChangesNothing_data()
{
    // Uses the same operations for the refusal test, which fetches their names and leaves the
    // column of events unread.
    everyChangeRunsOneHookPair_data();
}

// The refusal comes from the hook that runs before a change. The operation must then return false
// with changeRefused set, and nothing of the change may remain, not even NoMatch for the failed
// find.
void tst_RecordSet::aRefusedChangeChangesNothing()
{
    QFETCH(QString, operation);
    RecordSet& records = *m_records;
    GoTo(records, QStringLiteral("3"));
    HookProbe probe(records);
    probe.refuse = true;
    // Gives Refresh a source that would leave two rows, so that going back to the table and its
    // six rows can be seen.
    if (operation == QLatin1String("Refresh"))
        records.setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE ID > 4"));
    QVERIFY(!RunOperation(records, operation));
    QVERIFY(records.changeRefused());
    QCOMPARE(probe.take(), QStringList{QStringLiteral("before:3")}); // and no afterChange
    QCOMPARE(CurrentId(records), 3);
    QVERIFY(!records.NoMatch());
    QCOMPARE(records.recordSource(), QStringLiteral("tblMain"));
    QCOMPARE(records.RecordCount(), 6);
    probe.refuse = false;
    // The next change that is allowed clears the mark of the refusal.
    QVERIFY(records.MoveNext());
    QVERIFY(!records.changeRefused());
    QCOMPARE(CurrentId(records), 4);
}

// From section 3 each operation leads to the row named beside it, and that row is deleted first: 4
// is next, 2 is previous, 6 is last and 1 is first.
void tst_RecordSet::aRowThatCannotBeReadUndoesTheMove_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<qint64>("gone"); // the row another program deletes meanwhile
    QTest::newRow("MoveNext") << "MoveNext" << qint64(4);
    QTest::newRow("MovePrevious") << "MovePrevious" << qint64(2);
    QTest::newRow("MoveLast") << "MoveLast" << qint64(6);
    QTest::newRow("MoveFirst") << "MoveFirst" << qint64(1);
    QTest::newRow("setBookmark") << "bookmark 5" << qint64(5);
}

void tst_RecordSet::aRowThatCannotBeReadUndoesTheMove()
{
    QFETCH(QString, operation);
    QFETCH(qint64, gone);
    RecordSet& records = *m_records;
    GoTo(records, QStringLiteral("5"));
    // Taken while section 5 still exists; the bookmark is used after the row has been deleted.
    const RecordBookmark five = records.Bookmark();
    GoTo(records, QStringLiteral("3"));
    QStringList failures;
    records.setReadFailed([&](const QString& error) { failures << error; });
    {
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_book->path()).constData(), &other), SQLITE_OK);
        // Deleted through another connection and without a Refresh, so the record set still lists
        // the ID and learns of the loss when it tries to read the row.
        QCOMPARE(sqlite3_exec(
                     other, QStringLiteral("DELETE FROM tblMain WHERE ID = %1").arg(gone).toUtf8(),
                     nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
    }
    HookProbe probe(records);
    const bool moved = operation == QLatin1String("bookmark 5") ? records.setBookmark(five)
                                                                : RunOperation(records, operation);
    QVERIFY(!moved);
    // Tells this failure apart from a refusal: both return false after "before" alone, but here
    // the cause is a message, given once to the callback and kept in lastError.
    QVERIFY(!records.changeRefused());
    QCOMPARE(probe.take(), QStringList{QStringLiteral("before:3")}); // and no afterChange
    const QString error =
        QStringLiteral("Section %1 is no longer in the book \"%2\".").arg(gone).arg(m_book->path());
    QCOMPARE(failures, QStringList{error});
    QCOMPARE(records.lastError(), error);
    // Section 3 stays current with its fields, never an empty row.
    QCOMPARE(CurrentId(records), 3);
    QCOMPARE(records.field(QStringLiteral("body")), QVariant(QStringLiteral("Unity of all.")));
    QCOMPARE(records.field(QStringLiteral("page")), QVariant(qint64(5)));
}

// A page composition walks on from its first row and back to it: that row
// comes back as it was read when the walk began, the rows between from the
// runs the walk read; after the walk a move reads the row afresh.
void tst_RecordSet::aWalkComesBackToItsFirstRowAsItWasRead()
{
    RecordSet& records = *m_records;
    GoTo(records, QStringLiteral("2"));
    const QVariant note = QStringLiteral("first note");
    QCOMPARE(records.field(QStringLiteral("note")), note);
    // Opens its own connection for the change, so the record set is not told of it. A check that
    // fails in here leaves this function, not the test.
    const auto changeNoteElsewhere = [this](const char* text) {
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_book->path()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other,
                              QStringLiteral("UPDATE tblMain SET note = '%1' WHERE ID = 2")
                                  .arg(QLatin1String(text))
                                  .toUtf8(),
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
    };
    {
        // The inner block sets the length of the walk: it begins with section 2 current and ends
        // at the closing brace, where the kept first row may be let go.
        const RecordWalk walk(records, 3);
        QVERIFY(records.MoveNext());
        QCOMPARE(records.field(QStringLiteral("body")), QVariant(QStringLiteral("Unity of all.")));
        QVERIFY(records.MoveNext());
        changeNoteElsewhere("changed meanwhile");
        // Section 4 is current, two rows on from the one whose note has just been changed.
        QCOMPARE(records.field(QStringLiteral("note")), QVariant(QStringLiteral("grace noted")));
        QVERIFY(records.MovePrevious());
        QCOMPARE(CurrentId(records), 3);
        QVERIFY(records.MovePrevious());
        QCOMPARE(CurrentId(records), 2);
        // The file already says "changed meanwhile", yet within the walk the first row still has
        // the note it began with.
        QCOMPARE(records.field(QStringLiteral("note")), note);
    }
    // The walk is over, so leaving section 2 and coming back reads it from the file and shows the
    // new note.
    QVERIFY(records.MoveNext());
    QVERIFY(records.MovePrevious());
    QCOMPARE(records.field(QStringLiteral("note")), QVariant(QStringLiteral("changed meanwhile")));
}

// A walk for the start of the bodies (the headers index) holds only their
// first characters; the whole body is read whenever it is asked for.
void tst_RecordSet::aWalkOfBodyStartsGivesWholeBodiesWhenAsked()
{
    // Ten UTF-16 units repeated 60 times make 600. The letters take one to four bytes in UTF-8,
    // and the last sign takes two UTF-16 units, so a cut at the wrong place would damage a
    // character and show in the comparison below.
    const QString longBody = QStringLiteral("Gr\u00e2ce \u20ac\U0001D11E ").repeated(60);
    QVector<BookRow> rows = SmallBook();
    rows[2].body = longBody;
    // The shared fixture is replaced by a book with the long body in section 3. The record set is
    // released before the book it reads from.
    m_records.reset();
    m_book.reset();
    m_book = OpenFixture(*m_dir, QStringLiteral("Long.mdb"), rows);
    QVERIFY(m_book);
    m_records = std::make_unique<RecordSet>(*m_book);
    QVERIFY(m_records->Refresh());
    RecordSet& records = *m_records;
    GoTo(records, QStringLiteral("2"));
    // The third argument asks for body starts of 20 characters, for a walk of four rows from
    // section 2.
    const RecordWalk walk(records, 4, 20);
    QVERIFY(records.MoveNext());
    const RecordRow* row = records.currentRow();
    QVERIFY(row);
    QVERIFY(row->bodyIsStart);
    // A copy, made before the whole body is asked for, since that replaces the start held in the
    // row.
    const QString start = row->body.toString();
    // The start may be somewhat longer than asked for but must be shorter than the 600 characters
    // of the body.
    QVERIFY(start.size() >= 20);
    QVERIFY(start.size() < longBody.size());
    QVERIFY(longBody.startsWith(start));
    // Asking for the field fetches the rest, and from then on the current row itself holds the
    // whole body and is no longer marked as a start.
    QCOMPARE(records.field(QStringLiteral("BODY")), QVariant(longBody));
    QCOMPARE(records.currentRow()->body, QVariant(longBody));
    QVERIFY(!records.currentRow()->bodyIsStart);
    QVERIFY(records.MoveNext());
    // This body has 18 characters, fewer than the 20 asked for, so it is complete from the outset
    // and not marked.
    QCOMPARE(records.currentRow()->body, QVariant(QStringLiteral("Grace and justice.")));
    QVERIFY(!records.currentRow()->bodyIsStart);
    QVERIFY(records.MovePrevious());
    QCOMPARE(records.field(QStringLiteral("body")), QVariant(longBody));
}

// A find keeps its prepared statement for the next find with the same
// criteria: that find still reads the book as it is committed then.
void tst_RecordSet::aFindSeesWhatWasWrittenSinceTheLastOne_data()
{
    QTest::addColumn<bool>("otherProgram");
    QTest::newRow("written by the program") << false;
    QTest::newRow("written by another program") << true;
}

void tst_RecordSet::aFindSeesWhatWasWrittenSinceTheLastOne()
{
    QFETCH(bool, otherProgram);
    RecordSet& records = *m_records;
    // Writes a note by one of two ways, through the program's own connection or a second one, and
    // returns whether it worked. An empty note is stored as NULL, which the search cannot match.
    const auto write = [&](qint64 id, const QString& note) {
        if (!otherProgram)
            return WriteNote(*m_book, id, note).isEmpty();
        sqlite3* other = nullptr;
        bool written =
            sqlite3_open(QFile::encodeName(m_book->path()).constData(), &other) == SQLITE_OK;
        written =
            written &&
            sqlite3_exec(other,
                         QStringLiteral("UPDATE tblMain SET note = %1 WHERE ID = %2")
                             .arg(note.isEmpty() ? QStringLiteral("NULL")
                                                 : QLatin1Char('\'') + note + QLatin1Char('\''))
                             .arg(id)
                             .toUtf8(),
                         nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(other);
        return written;
    };
    const QString criteria = QStringLiteral("note LIKE '*heliotrope*'");
    // Goes back to section 1 and searches onwards, so the nearest match after it is returned. 0
    // stands for no match or a failed find, as no section has that ID.
    const auto findFromTheFirstRow = [&] {
        GoTo(records, QStringLiteral("1"));
        return records.FindNext(criteria) && !records.NoMatch() ? CurrentId(records) : 0;
    };
    QCOMPARE(findFromTheFirstRow(), 0);
    QVERIFY(write(5, QStringLiteral("Heliotrope")));
    QCOMPARE(findFromTheFirstRow(), 5);
    // Section 5 still matches, but 3 comes before it, so a result kept from the last search would
    // be noticed.
    QVERIFY(write(3, QStringLiteral("a heliotrope")));
    QCOMPARE(findFromTheFirstRow(), 3);
    // Both notes are removed, and the same search must come up empty again.
    QVERIFY(write(3, QString()));
    QVERIFY(write(5, QString()));
    QCOMPARE(findFromTheFirstRow(), 0);
    // Backwards, from the end, the same.
    QVERIFY(write(2, QStringLiteral("HELIOTROPE")));
    GoTo(records, QStringLiteral("EOF"));
    QVERIFY(records.FindPrevious(criteria));
    QCOMPARE(CurrentId(records), 2);
}

// The rows a walk read are held for the next walk over them (the page shown
// again, the headers index listed again) and for moves: whatever was committed
// to the book since, by the program or by another, is what the next one shows.
void tst_RecordSet::rowsReadBeforeShowWhatWasCommittedSince_data()
{
    // Two kinds of walk times four kinds of writing give eight rows. Page walks read whole bodies
    // and the others just their first 20 characters, so both ways of holding rows are tried.
    QTest::addColumn<int>("bodyStart"); // 0: a page's walk; else the headers index's
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("sql"); // another program's, "" for the program's note write
    const QString note = QStringLiteral("UPDATE tblMain SET note = 'rewritten' WHERE ID = 4");
    const QString body = QStringLiteral("UPDATE tblMain SET body = 'Rewritten.' WHERE ID = 4");
    for (const int bodyStart : {0, 20}) {
        const QByteArray walk = bodyStart == 0 ? "page: " : "body starts: ";
        QTest::newRow(walk + "the program's note") << bodyStart << "program" << QString();
        QTest::newRow(walk + "another program's note") << bodyStart << "other" << note;
        QTest::newRow(walk + "another program's body") << bodyStart << "other" << body;
        // In WAL mode a commit goes first into a log beside the database file. Watching the
        // database file alone would not show the change.
        QTest::newRow(walk + "another program's body in WAL mode")
            << bodyStart << "other" << QStringLiteral("PRAGMA journal_mode = WAL; ") + body;
    }
}

void tst_RecordSet::rowsReadBeforeShowWhatWasCommittedSince()
{
    QFETCH(int, bodyStart);
    QFETCH(QString, writer);
    QFETCH(QString, sql);
    RecordSet& records = *m_records;
    // The body and note of each row of a walk of four rows from section 2,
    // then of section 4 on its own once the walk is over.
    const auto view = [&] {
        // Filled with body and note by turns: sections 2 to 5 take places 0 to 7, so section 4 has
        // 4 and 5; its second reading, after the walk, has 8 and 9.
        QStringList seen;
        {
            GoTo(records, QStringLiteral("2"));
            const RecordWalk walk(records, 4, bodyStart);
            // Stops after four rows or at the end of the set, whichever comes first.
            for (int row = 0; row < 4 && !records.EOF(); ++row, records.MoveNext()) {
                const RecordRow* current = records.currentRow();
                // The body is taken from the row itself because asking for the field would fetch
                // the whole one and hide what the walk holds.
                seen << (current ? current->body.toString() : QStringLiteral("(unread)"))
                     << records.field(QStringLiteral("note")).toString();
            }
        }
        GoTo(records, QStringLiteral("4"));
        seen << records.field(QStringLiteral("body")).toString()
             << records.field(QStringLiteral("note")).toString();
        return seen;
    };
    // This first pass makes the record set hold the rows; without it the second could not show
    // whether old ones are used again.
    const QStringList before = view();
    QCOMPARE(before.at(4).left(18), QStringLiteral("Grace and justice."));
    QCOMPARE(before.at(5), QStringLiteral("grace noted"));
    if (writer == QLatin1String("program")) {
        QCOMPARE(WriteNote(*m_book, 4, QStringLiteral("rewritten")), QString());
    } else {
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_book->path()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, sql.toUtf8().constData(), nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
    }
    QStringList expected = before;
    // The SQL tells which of the two was rewritten. The new body is shorter than 20 characters, so
    // both kinds of walk show it in full.
    if (sql.contains(QLatin1String("body ="))) {
        expected[4] = expected[8] = QStringLiteral("Rewritten.");
    } else {
        expected[5] = expected[9] = QStringLiteral("rewritten");
    }
    // The same pass again, with no Refresh in between: the new text must show in the walk and in
    // the single move, and the other rows must be unchanged.
    QCOMPARE(view(), expected);
}

// Nothing here needs a window or cursor, so the test runs with a QCoreApplication.
QTEST_GUILESS_MAIN(tst_RecordSet)
#include "tst_recordset.moc"
