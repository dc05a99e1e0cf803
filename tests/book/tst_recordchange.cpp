/*
 * Checks what the program does after the current record changes: show a message, draw the page
 * again and select the matching entry of the go-to list. A recording view stands in for the window
 * and turns each request into a short string. The record set's afterChange hook calls
 * HandleRecordChange, so a test just moves or searches and then compares the strings in order. The
 * view, the hook and the tests share one ProgramFlags object, whose flags decide which of the
 * requests are made.
 */
#include "BookFixtures.h"
#include "RecordSetProbe.h"
#include "book/records/RecordChangeHandling.h"
#include "book/records/RecordSet.h"
#include "common/ProgramFlags.h"
#include "support/TestEnvironment.h"

#include <QTest>

using namespace orisande;
using namespace orisande::test;

namespace {

// Records what the handling asks of the window, with the flags it sees.
class RecordingView final : public RecordChangeView
{
public:
    // Keeps references to both, so they must outlive the calls made on the view. Reading them at
    // the time of a call shows the state as it was at that moment.
    RecordingView(RecordSet& records, const ProgramFlags& flags)
        : m_records(records), m_flags(flags)
    {}

    void showInformation(const QString& text) override { events.append("info:" + text); }
    void WriteTextToScreen() override
    {
        // Notes the row that is current when the page is drawn, for example "write:3", or
        // "write:EOF" past the last row.
        events.append(QStringLiteral("write:") + PositionText(m_records));
    }
    void selectGotoEntry(int index) override
    {
        events.append(QStringLiteral("goto:%1").arg(index));
        // The flag is set only around the selection, so it has to be noted here; after the move it
        // would already be back to its former value.
        updatingGotoListWhileSelecting.append(m_flags.UpdatingGotoList);
    }

    // Hands over the events and starts an empty list, so each comparison covers what happened
    // since the last one. The list of noted flags is not emptied and keeps growing from init
    // onwards.
    QStringList take()
    {
        const QStringList result = events;
        events.clear();
        return result;
    }

    QStringList events;
    QList<bool> updatingGotoListWhileSelecting;

private:
    RecordSet& m_records;
    const ProgramFlags& m_flags;
};

} // namespace

class tst_RecordChange final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();
    void cleanup();

    void moveRedrawsAndSelectsTheGotoEntry();
    void failedFindIsReported_data();
    void failedFindIsReported();
    void laterMoveDoesNotRepeatTheMessage();
    void emptyQueryReturnsToTheWholeBook();
    void writingTextStopsRedrawsButReportsNoMatch();
    void pastTheLastRowKeepsTheGotoEntry();
    void emptyBookDoesNotLoop();
    void nestedGotoListFlagIsKept();

private:
    QTemporaryDir* m_dir = nullptr;
    std::unique_ptr<BookDatabase> m_book;
    std::unique_ptr<RecordSet> m_records;
    std::unique_ptr<RecordingView> m_view;
    ProgramFlags m_flags;
};

// The view is made before the hook that uses it, and the hook before Refresh, so opening the book
// is handled like any other change. Taking the events of that first change leaves the tests an
// empty list to start from.
void tst_RecordChange::init()
{
    m_flags = {};
    m_dir = new QTemporaryDir;
    m_book = OpenFixture(*m_dir, QStringLiteral("Veldrona.mdb"), RowsOnPages({3, 3, 5, 8, 8, 12}));
    QVERIFY(m_book);
    m_records = std::make_unique<RecordSet>(*m_book);
    m_view = std::make_unique<RecordingView>(*m_records, m_flags);
    m_records->setAfterChange([this] { HandleRecordChange(*m_records, *m_view, m_flags); });
    QVERIFY(m_records->Refresh());
    QCOMPARE(m_view->take(), QStringList({"write:1", "goto:0"}));
}

// The hook inside the record set calls the view, so the record set goes first and no change can
// reach a view that is gone.
void tst_RecordChange::cleanup()
{
    m_records.reset();
    m_view.reset();
    m_book.reset();
    delete m_dir;
    m_dir = nullptr;
}

void tst_RecordChange::moveRedrawsAndSelectsTheGotoEntry()
{
    m_records->MoveNext();
    QCOMPARE(m_view->take(), QStringList({"write:2", "goto:1"}));
    m_records->FindFirst(QStringLiteral("ID = 5"));
    QCOMPARE(m_view->take(), QStringList({"write:5", "goto:4"}));
    // Three selections: one from the Refresh in init and one for each of the two moves here.
    // Entries count from 0, so section 5 is entry 4.
    QCOMPARE(m_view->updatingGotoListWhileSelecting, QList<bool>({true, true, true}));
    QVERIFY(!m_flags.UpdatingGotoList);
}

// GoingToPage alone picks the message. The fixture has pages 3, 5, 8 and 12, so a search for page
// 4 fails just as the text search does.
void tst_RecordChange::failedFindIsReported_data()
{
    QTest::addColumn<bool>("goingToPage");
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("message");
    QTest::newRow("text search") << false << "body LIKE '*zeal*'"
                                 << "No more text found with your attributes.";
    QTest::newRow("go-to-page search")
        << true << "page = 4"
        << "Sorry, either that page is a blank page in the book or does not exist. Try again by "
           "pressing (F5).";
}

void tst_RecordChange::failedFindIsReported()
{
    QFETCH(bool, goingToPage);
    QFETCH(QString, criteria);
    QFETCH(QString, message);
    m_records->FindFirst(QStringLiteral("ID = 3"));
    m_view->take();
    m_flags.GoingToPage = goingToPage;
    // True means that the search could be carried out, not that it found a row; a find without a
    // match still runs the hooks, and that is how the handling learns of it.
    QVERIFY(m_records->FindFirst(criteria));
    m_flags.GoingToPage = false;
    // The message, then the page of the row that stayed current, drawn again.
    QCOMPARE(m_view->take(), QStringList({"info:" + message, "write:3", "goto:2"}));
}

void tst_RecordChange::laterMoveDoesNotRepeatTheMessage()
{
    m_records->FindNext(QStringLiteral("body LIKE '*zeal*'"));
    // The first find also draws the page again; taking the events drops those too, so the next
    // comparison covers the two moves alone.
    QCOMPARE(m_view->take().first(), "info:" + NoMoreTextMessage);
    m_records->MoveNext();
    m_records->MoveNext();
    QCOMPARE(m_view->take(), QStringList({"write:2", "goto:1", "write:3", "goto:2"}));
}

// Starts on the last row so that the return to section 1 is visible. The handling switches the
// source back to the table and refreshes from within the first change. The page is drawn once, by
// that inner change, and not a second time by the outer one.
void tst_RecordChange::emptyQueryReturnsToTheWholeBook()
{
    m_records->MoveLast();
    m_view->take();
    m_flags.QueryActive = true; // as the query display sets it
    m_records->setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE body LIKE '*zeal*'"));
    QVERIFY(m_records->Refresh());
    QCOMPARE(m_view->take(), QStringList({"info:" + NoParagraphsMessage, "write:1", "goto:0"}));
    QCOMPARE(m_records->recordSource(), QStringLiteral("tblMain"));
    QCOMPARE(m_records->RecordCount(), 6);
    QCOMPARE(CurrentId(*m_records), 1);
    QVERIFY(m_flags.QueryActive); // the query display clears it, not the handling
}

// While a page is being composed, moves ask nothing of the window. A find without a match is still
// reported, but the page and the go-to list are left alone.
void tst_RecordChange::writingTextStopsRedrawsButReportsNoMatch()
{
    m_flags.WritingText = true;
    m_records->MoveNext();
    m_records->MoveLast();
    QCOMPARE(m_view->take(), QStringList());
    m_records->FindFirst(QStringLiteral("body LIKE '*zeal*'"));
    QCOMPARE(m_view->take(), QStringList({"info:" + NoMoreTextMessage}));
}

void tst_RecordChange::pastTheLastRowKeepsTheGotoEntry()
{
    m_records->MoveLast();
    QCOMPARE(m_view->take(), QStringList({"write:6", "goto:5"}));
    m_records->MoveNext();
    // Past the end there is no row that an entry could stand for. The page is drawn, the entry for
    // section 6 stays selected, and the flag must not be left set.
    QCOMPARE(m_view->take(), QStringList({"write:EOF"}));
    QVERIFY(!m_flags.UpdatingGotoList);
}

// With nothing in the book, returning to the whole book would find it empty
// again, and again: it is said once and the handling stops.
void tst_RecordChange::emptyBookDoesNotLoop()
{
    const auto book = OpenFixture(*m_dir, QStringLiteral("empty.mdb"), {});
    QVERIFY(book);
    RecordSet records(*book);
    ProgramFlags flags;
    RecordingView view(records, flags);
    int runs = 0;
    records.setAfterChange([&] {
        // The cap turns an endless loop into a failed comparison: the handling would stop after
        // nine runs and the count would reach 10 instead of 2.
        if (++runs < 10)
            HandleRecordChange(records, view, flags);
    });
    records.setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE body LIKE '*x*'"));
    QVERIFY(records.Refresh());
    QCOMPARE(view.take(), QStringList({"info:" + NoParagraphsMessage}));
    // The first run is the empty query, which gives the message and goes back to the table; the
    // second finds the table empty as well and stays silent.
    QCOMPARE(runs, 2);
    QCOMPARE(records.recordSource(), QStringLiteral("tblMain"));
    // Refreshing the empty table directly brings no message either, as there is no query to return
    // from.
    QVERIFY(records.Refresh());
    QCOMPARE(view.take(), QStringList());
}

// A walk that set UpdatingGotoList itself still has it set after a move.
void tst_RecordChange::nestedGotoListFlagIsKept()
{
    m_flags.UpdatingGotoList = true;
    m_records->MoveNext();
    QCOMPARE(m_view->take(), QStringList({"write:2", "goto:1"}));
    // The handling puts back the value it found rather than clearing the flag, so an outer user of
    // the flag keeps its protection.
    QVERIFY(m_flags.UpdatingGotoList);
}

QTEST_GUILESS_MAIN(tst_RecordChange)
#include "tst_recordchange.moc"
