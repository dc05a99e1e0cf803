// Tools, Find All: every place of the find text in the record set's rows,
// against what Find's own page search finds, driven through the windows.
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "book/reference/SampleBook.h"
#include "common/ui/TextBox.h"
#include "search/PlaceScan.h"
#include "search/ui/PlaceListModel.h"
#include "search/ui/frmFindAll.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace orisande;
using namespace orisande::test;

namespace {

// One place as the tests compare it: the section's ID and the zero-based start in the page's text,
// numeral included. In "I. grace one" the word starts at 3, which is named "1@3".
struct Hit
{
    qint64 id = 0;
    int start = 0;
    friend bool operator==(const Hit&, const Hit&) = default;
};

// "id@start" for each hit, for a comparison that shows where lists part.
QStringList named(const QList<Hit>& hits)
{
    QStringList names;
    for (const Hit& hit : hits)
        names << QStringLiteral("%1@%2").arg(hit.id).arg(hit.start);
    return names;
}

// Returns the first visible Find All window, or null. Top-level widgets come in no promised order,
// so a test that replaces one window by another must wait until the old one is gone before it
// asks.
frmFindAll* openFindAll()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<frmFindAll*>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Reads the model's rows, not the drawn lines, and just those listed so far. Wait for isComplete()
// before comparing with a whole search. The order is kept, so a comparison also checks the order
// of places.
QList<Hit> listedPlaces(frmFindAll* window)
{
    auto* model = qobject_cast<PlaceListModel*>(window->lstPlaces()->model());
    QList<Hit> hits;
    for (int row = 0; row < model->rowCount(); ++row)
        hits.append({model->place(row).id, model->place(row).start});
    return hits;
}

// The label is looked up by its object name, so renaming lblPlaces in the window makes findChild
// return null here.
QString summaryOf(frmFindAll* window)
{
    return window->findChild<QLabel*>(QStringLiteral("lblPlaces"))->text();
}

// The numeral comes from the ID and stands before the body on the page, so the ID shifts the
// starts: a body's first character is at 3 in section 1 ("I. ") and at 5 in section 3 ("III. ").
BookRow row(int id, int page, const QString& body)
{
    BookRow made;
    made.id = id;
    made.page = page;
    made.roman = ToRoman(id);
    made.body = body;
    return made;
}

} // namespace

class FindAllTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    // Qt Test calls this after each test function and data row, also when a check has failed and
    // returned early, so the next start() does not meet the windows of the last one.
    void cleanup() { m_fixture.tearDown(); }

    void agreesWithFindOverTheWholeBook_data();
    void agreesWithFindOverTheWholeBook();
    void linesShowTheTextAroundEachPlace();
    void summaryCountsPlacesAndSections_data();
    void summaryCountsPlacesAndSections();
    void enterShowsThePlaceAsFindWouldAndEscCloses();
    void aQueryKeepsTheListToItsSections();
    void anEmptyFindBoxAsksForAText();
    void fillsBetweenEventsAndASecondReplacesIt();

private:
    // Types text into the find box and presses Ctrl+Shift+F there.
    frmFindAll* findAllFromTheFindBox(frmMain* window, const QString& text);

    MainWindowFixture m_fixture;
};

// Returns null when a step fails: the window is not active, the box did not take the text, no Find
// All window opened, or it was not full within 20 seconds. QVERIFY returns without a value and so
// cannot be used here; callers check the pointer.
frmFindAll* FindAllTest::findAllFromTheFindBox(frmMain* window, const QString& text)
{
    QLineEdit* box = txtFind(window);
    if (!WaitForActiveWindow(window) || !clickInto(box))
        return nullptr;
    box->selectAll();
    // Keys go to whichever widget has the focus, not straight to the box, so a focus that went
    // elsewhere shows up as a wrong text below.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    for (const QChar ch : text) {
        // keyClicks takes ASCII only.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
    }
    // A lost or altered character would otherwise search for another text and make the later
    // comparison misleading.
    if (box->text() != text)
        return nullptr;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F,
                    Qt::ControlModifier | Qt::ShiftModifier);
    // There is no wait before this look: the window has to be visible by the time the key click
    // returns. Its filling may go on after that, which the next wait allows for.
    frmFindAll* found = openFindAll();
    if (!found || !QTest::qWaitFor([found] { return found->isComplete(); }, 20000))
        return nullptr;
    return found;
}

namespace {

enum class Book
{
    Sample,
    // Letters outside ASCII: the long s and the Kelvin sign (which fold to
    // "s" and "k"), accented letters, in rows with ASCII places and without.
    Letters,
};

QVector<BookRow> bookOf(Book book)
{
    if (book == Book::Sample)
        return SampleBookRows();
    return {
        row(1, 3, QStringLiteral("A \u017Feeker seeks the \u212Aing's kind.")),
        row(2, 5, QStringLiteral("Caf\u00E9 au lait, SEEKS; na\u00EFve seeker, CAF\u00C9.")),
        row(3, 8, QStringLiteral("plain words: seeks the king")),
        row(4, 9, QStringLiteral("\u017F\u017Feek and the \u212Aind")),
        row(5, 11, QStringLiteral("nothing of it")),
    };
}

} // namespace

void FindAllTest::agreesWithFindOverTheWholeBook_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<QString>("text");
    // The enum travels through the int column and is cast back when the test fetches it.
    const int sample = int(Book::Sample);
    const int letters = int(Book::Letters);
    QTest::newRow("a theme") << sample << QStringLiteral("light");
    QTest::newRow("capitals") << sample << QStringLiteral("LIGHT");
    QTest::newRow("a word with k") << sample << QStringLiteral("Kindles");
    QTest::newRow("a word with s") << sample << QStringLiteral("seeks");
    QTest::newRow("two words") << sample << QStringLiteral("of the");
    QTest::newRow("a unique word") << sample << QStringLiteral("kingfisher");
    // The test expects no hits for this word by name and at least one for any other text, so a
    // second text without places needs that check changed too.
    QTest::newRow("nowhere") << sample << QStringLiteral("zebra");
    QTest::newRow("s, also as the long s") << letters << QStringLiteral("seek");
    QTest::newRow("k, also as the Kelvin sign") << letters << QStringLiteral("kin");
    QTest::newRow("ASCII in rows with accents") << letters << QStringLiteral("seeks");
    QTest::newRow("an accented text") << letters << QStringLiteral("caf\u00E9");
}

// Find's First, then Next until it says there are no more: every hit it
// selects, page by page (one section a page), against the list.
void FindAllTest::agreesWithFindOverTheWholeBook()
{
    QFETCH(int, book);
    QFETCH(QString, text);
    frmMain* window = m_fixture.start(bookOf(Book(book)));
    QVERIFY(window);
    QPointer<frmFindAll> findAll = findAllFromTheFindBox(window, text);
    QVERIFY(findAll);
    // Copied before Find starts to move the main window's record and selection.
    const QList<Hit> listed = listedPlaces(findAll);

    QList<Hit> found;
    TextBox* page = txtMain(window);
    RecordSet& records = window->datMain();
    // Index 2 is First and index 0 is Next. If First finds nothing, its message is already
    // recorded and the loop below does not run.
    cmdFind(window, 2)->click();
    // The recorded message ends the loop. The limit of 20000 hits keeps a Next that never reports
    // the end from running forever.
    while (m_fixture.dialogs().messages.isEmpty() && found.size() < 20000) {
        found.append({records.field(QStringLiteral("ID")).toLongLong(), page->SelStart()});
        // Case folding is needed here, not lower case: the long s is already a lower-case letter
        // and becomes "s" only when folded.
        QCOMPARE(page->SelText().toCaseFolded(), text.toCaseFolded());
        cmdFind(window, 0)->click();
    }
    // Fails if the loop stopped at its limit, because then no message was shown.
    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    if (text == QStringLiteral("zebra"))
        QVERIFY(found.isEmpty());
    else
        QVERIFY(found.size() >= 1);
    QCOMPARE(named(listed), named(found));

    // A set counts a section once however many hits it has. PlaceSummary supplies the expected
    // wording, so this checks the two numbers; the wording itself is checked against literal texts
    // in the summary test.
    QSet<qint64> sections;
    for (const Hit& hit : found)
        sections.insert(hit.id);
    QCOMPARE(summaryOf(findAll), PlaceSummary(int(found.size()), int(sections.size())));
    QCOMPARE(findAll->windowTitle(), QStringLiteral("Find All - ") + text);
}

void FindAllTest::linesShowTheTextAroundEachPlace()
{
    // 52 characters before the blank and GRACE, more than the forty a line shows, so the line has
    // to cut: 37 of the 50 letters "a", then "bc" and the blank make forty. After GRACE the line
    // break uses two of the forty but is drawn as one blank, so 39 characters appear and "more"
    // loses its last letter.
    const QString longBefore = QString(50, QLatin1Char('a')) + QStringLiteral("bc");
    frmMain* window = m_fixture.start({
        row(1, 3, QStringLiteral("Grace first, then more grace.")),
        row(2, 5, QStringLiteral("Nothing here.")),
        row(3, 8, longBefore + QStringLiteral(" GRACE\r\nafter the line break and then some more")),
    });
    QVERIFY(window);
    frmFindAll* findAll = findAllFromTheFindBox(window, QStringLiteral("grace"));
    QVERIFY(findAll);
    const QAbstractItemModel* model = findAll->lstPlaces()->model();
    QCOMPARE(model->rowCount(), 3);
    const QStringList lines = {
        // The second place's line is the first's: the paragraph is shorter
        // than the text either side would be.
        QStringLiteral("I  p.3  I. Grace first, then more grace.  "),
        QStringLiteral("I  p.3  I. Grace first, then more grace.  "),
        // Forty characters either side, the line break a blank.
        QStringLiteral("III  p.8  ") + QString(37, QLatin1Char('a')) +
            QStringLiteral("bc GRACE after the line break and then some mor"),
    };
    for (int i = 0; i < 3; ++i)
        QCOMPARE(model->index(i, 0).data().toString(), lines.at(i));
    // The place itself, which the list draws in bold.
    const int start = model->index(2, 0).data(PlaceListModel::HitStartRole).toInt();
    // The start role counts within the drawn line, not the page: ten characters of numeral and
    // page number plus forty of text give 50, whereas GRACE starts at 58 in the section's own
    // text.
    QCOMPARE(model->index(2, 0).data().toString().mid(start, 5), QStringLiteral("GRACE"));
    QCOMPARE(model->index(2, 0).data(PlaceListModel::HitLengthRole).toInt(), 5);
    QCOMPARE(summaryOf(findAll), QStringLiteral("3 places in 2 sections"));
}

void FindAllTest::summaryCountsPlacesAndSections_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("summary");
    // Two hits in section 1 and one in section 3, in three different spellings of case.
    QTest::newRow("several") << QStringLiteral("stone") << QStringLiteral("3 places in 2 sections");
    QTest::newRow("one") << QStringLiteral("cups") << QStringLiteral("1 place in 1 section");
    QTest::newRow("none") << QStringLiteral("zebra") << QStringLiteral("No places");
    QTest::newRow("an apostrophe")
        << QStringLiteral("it's") << QStringLiteral("1 place in 1 section");
    // Read as a pattern, this would match "stone"; as plain text it occurs nowhere.
    QTest::newRow("no wildcards") << QStringLiteral("st*ne") << QStringLiteral("No places");
}

void FindAllTest::summaryCountsPlacesAndSections()
{
    QFETCH(QString, text);
    QFETCH(QString, summary);
    frmMain* window = m_fixture.start({
        row(1, 3, QStringLiteral("A stone and a Stone.")),
        row(2, 5, QStringLiteral("Cups of water; it's late.")),
        row(3, 8, QStringLiteral("The last STONE.")),
    });
    QVERIFY(window);
    frmFindAll* findAll = findAllFromTheFindBox(window, text);
    QVERIFY(findAll);
    QCOMPARE(summaryOf(findAll), summary);
}

void FindAllTest::enterShowsThePlaceAsFindWouldAndEscCloses()
{
    frmMain* window = m_fixture.start(SampleBookRows());
    QVERIFY(window);
    // A QPointer, because the test ends by checking that Esc destroys the window, and a plain
    // pointer would dangle.
    QPointer<frmFindAll> findAll = findAllFromTheFindBox(window, QStringLiteral("light"));
    QVERIFY(findAll);
    QVERIFY(WaitForActiveWindow(findAll));
    QCOMPARE(focusName(), QStringLiteral("lstPlaces"));
    auto* model = qobject_cast<PlaceListModel*>(findAll->lstPlaces()->model());
    // Makes sure that row 3, the fourth place, exists before it is read below.
    QVERIFY(model->rowCount() > 4);
    // The fourth place: Down three times from the first.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Down);
    const FoundPlace place = model->place(3);
    press(Qt::Key_Return);

    TextBox* page = txtMain(window);
    RecordSet& records = window->datMain();
    QCOMPARE(records.field(QStringLiteral("ID")).toLongLong(), place.id);
    QCOMPARE(page->SelStart(), place.start);
    QCOMPARE(page->SelLength(), 5);
    QCOMPARE(page->SelText().toLower(), QStringLiteral("light"));
    QVERIFY(findAll); // a choice leaves the list open
    QVERIFY(findAll->isVisible());

    // Find from the same section's first hit reaches the same selection.
    const int chosenStart = page->SelStart();
    // Goes back to the start of the section so that Find has to reach the chosen place by its own
    // steps.
    QVERIFY(records.FindFirst(SectionCriteria(place.id)));
    // Compares the start alone, so it could also stop at the same offset in another section; the
    // ID check after the loop rules that out. The guard ends it after 50 presses.
    for (int guard = 0; page->SelStart() != chosenStart && guard < 50; ++guard)
        cmdFind(window, 0)->click();
    QCOMPARE(records.field(QStringLiteral("ID")).toLongLong(), place.id);
    QCOMPARE(page->SelStart(), chosenStart);

    // A double click on the first line goes there too.
    QTreeView* list = findAll->lstPlaces();
    // visualRect() gives viewport coordinates, which is why the clicks go to the viewport and not
    // to the tree view.
    const QRect first = list->visualRect(model->index(0));
    // A double click as the system sends it: a click, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(records.field(QStringLiteral("ID")).toLongLong(), model->place(0).id);
    QCOMPARE(page->SelStart(), model->place(0).start);

    // Esc must reach the Find All window, so it has to be active first. The window is destroyed
    // through the event loop, hence the retrying check.
    QVERIFY(WaitForActiveWindow(findAll));
    press(Qt::Key_Escape);
    QTRY_VERIFY(!findAll);
}

void FindAllTest::aQueryKeepsTheListToItsSections()
{
    frmMain* window = m_fixture.start({
        row(1, 3, QStringLiteral("grace one")),
        row(2, 5, QStringLiteral("grace two")),
        row(3, 8, QStringLiteral("grace three")),
    });
    QVERIFY(window);
    RecordSet& records = window->datMain();
    // Section 2 also holds "grace" but is outside this query, so a search that ignored the record
    // source would list three places. Refresh() has to follow before the new source is read.
    records.setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE ID IN (1, 3)"));
    QVERIFY(records.Refresh());
    frmFindAll* findAll = findAllFromTheFindBox(window, QStringLiteral("grace"));
    QVERIFY(findAll);
    // Both bodies begin with the word, so the starts are the lengths of "I. " and "III. ".
    QCOMPARE(named(listedPlaces(findAll)),
             (QStringList{QStringLiteral("1@3"), QStringLiteral("3@5")}));
    QCOMPARE(summaryOf(findAll), QStringLiteral("2 places in 2 sections"));
}

void FindAllTest::anEmptyFindBoxAsksForAText()
{
    frmMain* window = m_fixture.start(SampleBookRows());
    QVERIFY(window);
    QVERIFY(WaitForActiveWindow(window));
    QVERIFY(txtFind(window)->text().isEmpty());
    // With nothing to search for, the shortcut still opens the window, with a bare title, the
    // focus in its own text box and no message.
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QPointer<frmFindAll> findAll = openFindAll();
    QVERIFY(findAll);
    QVERIFY(WaitForActiveWindow(findAll));
    QCOMPARE(findAll->windowTitle(), QStringLiteral("Find All"));
    QCOMPARE(focusName(), QStringLiteral("txtFindAll"));
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
    type(QStringLiteral("kingfisher"));
    press(Qt::Key_Return);
    QTRY_VERIFY(findAll->isComplete());
    QCOMPARE(findAll->windowTitle(), QStringLiteral("Find All - kingfisher"));
    QCOMPARE(summaryOf(findAll), QStringLiteral("1 place in 1 section"));
    // The tab order: text, Find All, the list, Close, and round again.
    QStringList order;
    // The first Tab must land on cmdFindAll, which holds only if Return left the focus in the text
    // box.
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Tab);
        order << focusName();
    }
    QCOMPARE(order, (QStringList{QStringLiteral("cmdFindAll"), QStringLiteral("lstPlaces"),
                                 QStringLiteral("cmdClose"), QStringLiteral("txtFindAll")}));
}

void FindAllTest::fillsBetweenEventsAndASecondReplacesIt()
{
    // The book has to be large enough that filling outlasts both the key press and the first pass
    // through the event loop. With a short book the incomplete checks below would fail.
    frmMain* window = m_fixture.start(GeneratedBookRows(6600));
    QVERIFY(window);
    QVERIFY(WaitForActiveWindow(window));
    QVERIFY(clickInto(txtFind(window)));
    type(QStringLiteral("the"));
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QPointer<frmFindAll> first = openFindAll();
    QVERIFY(first);
    QVERIFY(!first->isComplete()); // the key came back before the whole book was read
    // The first places are already listed when the key returns, though the scan is not finished.
    QVERIFY(first->lstPlaces()->model()->rowCount() > 0);
    // Events go on while it fills: a timer fires before the list is whole.
    bool fired = false;
    // A zero timer fires only once the event loop runs, so if it fires while the window is still
    // incomplete, the filling gave way to other events.
    QTimer::singleShot(0, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
    QVERIFY(first);
    QVERIFY(!first->isComplete());

    // The right side of the comma runs only if the first wait fails: it asks for activation and
    // then waits once more.
    QVERIFY(WaitForActiveWindow(window) || (window->activateWindow(), WaitForActiveWindow(window)));
    QVERIFY(clickInto(txtFind(window)));
    txtFind(window)->selectAll();
    type(QStringLiteral("kingfisher"));
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    // The second search must destroy the first window although it was still filling. Waiting for
    // that also keeps openFindAll() from returning the old one.
    QTRY_VERIFY(!first);
    frmFindAll* second = openFindAll();
    QVERIFY(second);
    QTRY_VERIFY(second->isComplete());
    QCOMPARE(second->windowTitle(), QStringLiteral("Find All - kingfisher"));
    // The number of hits in the generated book is not fixed here, so either a plural ending or the
    // exact singular text passes; "No places" does not.
    QVERIFY(summaryOf(second).endsWith(QStringLiteral(" sections")) ||
            summaryOf(second) == QStringLiteral("1 place in 1 section"));
}

QTEST_MAIN(FindAllTest)
#include "tst_findall.moc"
