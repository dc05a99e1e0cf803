/*
 * Drives the note box and the bar above it with mouse and key events, then compares what the box
 * shows, what the settings hold and what StoredNote reads from the book. init() starts a window
 * for each test, with the pane on and 700 twips high. An edit is followed from the box to its row,
 * which it reaches when the record moves or the run ends. Drags go through dragBarTo(), after
 * which verifyPaneGeometry() checks that page, bar and note fill the frame.
 */
#include "SearchFixtureBook.h"
#include "SearchWindowHelpers.h"
#include "book/notes/NoteBinding.h"
#include "common/Twips.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "search/ui/frmQuery.h"
#include "settings/SettingsRecord.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using namespace orisande;
using namespace orisande::test;

class NotesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();
    void cleanup();

    void clickingIntoAnEmptyNoteLeavesABlank();
    void deletingAWholeNoteStoresABlank();
    void aBlankOrTextIsLeftAlone();
    void anEditIsWrittenWhenThePageChanges();
    void anEditIsWrittenAtTheEndOfTheRun();
    void anEditInAQueryGoesToItsOwnRow();
    void theBarFollowsTheMouseAndSettlesOnRelease();
    void draggingToTheTopLeavesHalfAThousandForThePage();
    void draggingToTheBottomLeavesTheSmallestNote();
    void otherButtonsDoNotDrag();
    void thePaneKeepsItsHeightWhenTurnedOffAndOn();

private:
    void sendToBar(QEvent::Type type, int yPixels, Qt::MouseButton button,
                   Qt::MouseButtons buttons);
    void dragBarTo(int frameTop); // in twips, inside famPirsel
    void verifyPaneGeometry();

    MainWindowFixture m_fixture;
    frmMain* m_window = nullptr;
};

void NotesTest::init()
{
    m_window = m_fixture.start(SearchFixtureRows());
    // A failed check in init() makes Qt Test skip the test function, so the tests may rely on a
    // window, a visible pane and a height of 700.
    QVERIFY(m_window);
    QVERIFY(m_fixture.settings().Settings.ViewNote);
    QCOMPARE(m_fixture.settings().Settings.NoteHeight, qint16(700));
}

void NotesTest::cleanup()
{
    // anEditIsWrittenAtTheEndOfTheRun() has torn the fixture down by itself, so the call has to
    // work a second time too.
    m_fixture.tearDown();
}

// A move has NoButton as its button, while buttons tells which ones are held. sendEvent() delivers
// at once, so the effect can be checked on the next line, and yPixels may lie far outside the bar.
void NotesTest::sendToBar(QEvent::Type type, int yPixels, Qt::MouseButton button,
                          Qt::MouseButtons buttons)
{
    QPushButton* bar = test::cmdBar(m_window);
    const QPointF local(bar->width() / 2.0, yPixels);
    QMouseEvent event(type, local, bar->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
}

// Leaves the left button held, so the caller can look at the pane in mid-drag and must send the
// release.
void NotesTest::dragBarTo(int frameTop)
{
    QPushButton* bar = test::cmdBar(m_window);
    // Mouse positions count from the bar's own top: with the bar at 3000 and a frameTop of 1500,
    // the pointer goes 1500 twips above it.
    const int y = TwipsToPixels(frameTop - TwipsTop(bar));
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, 2));
    sendToBar(QEvent::MouseMove, y, Qt::NoButton, Qt::LeftButton);
}

// Downwards the frame holds a margin of 150, page, bar, note and a margin of 75, hence the 225.
// With H = 6000, B = 90 and a note of 700, the page gets 4985, the bar starts at 5135, the note at
// 5225, and the note ends at 5925, which is H - 75.
void NotesTest::verifyPaneGeometry()
{
    const int H = TwipsHeight(test::famPirsel(m_window));
    const int T = TwipsTop(test::txtMain(m_window));
    const int B = TwipsHeight(test::cmdBar(m_window));
    TextBox* page = test::txtMain(m_window);
    TextBox* note = test::txtNote(m_window);
    QPushButton* bar = test::cmdBar(m_window);
    QCOMPARE(T, 150);
    QCOMPARE(TwipsHeight(note), int(m_fixture.settings().Settings.NoteHeight));
    QCOMPARE(TwipsHeight(page), H - 225 - TwipsHeight(note) - B);
    QCOMPARE(TwipsLeft(note), TwipsLeft(page));
    QCOMPARE(TwipsWidth(note), TwipsWidth(page));
    QCOMPARE(TwipsTop(note), T + TwipsHeight(page) + B);
    QCOMPARE(TwipsLeft(bar), TwipsLeft(page));
    QCOMPARE(TwipsWidth(bar), TwipsWidth(page));
    QCOMPARE(TwipsTop(bar), TwipsTop(note) - B);
    QCOMPARE(TwipsTop(note) + TwipsHeight(note), H - 75);
}

void NotesTest::clickingIntoAnEmptyNoteLeavesABlank()
{
    TextBox* note = test::txtNote(m_window);
    QCOMPARE(CurrentId(m_window), 1);
    QCOMPARE(note->text(), QString());
    QTest::mouseClick(note->viewport(), Qt::LeftButton);
    QCOMPARE(note->text(), QStringLiteral(" "));

    m_window->datMain().MoveNext(); // section II: never touched
    QCOMPARE(CurrentId(m_window), 2);
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(QStringLiteral(" ")));
    m_window->datMain().MoveNext();
    // A null variant, not a blank: passing a section without clicking into its note must not write
    // one.
    QCOMPARE(StoredNote(m_fixture.bookPath(), 2), QVariant());
}

void NotesTest::deletingAWholeNoteStoresABlank()
{
    QVERIFY(GoToSection(m_window, 3));
    TextBox* note = test::txtNote(m_window);
    QCOMPARE(note->text(), QStringLiteral("My note on Grace and its meaning"));
    QVERIFY(clickInto(note));
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    QCOMPARE(note->text(), QString());
    QVERIFY(clickInto(test::txtFind(m_window))); // leaving the box
    // The box stays empty while it has the focus and gets its blank after losing it, which may
    // take a turn of the event loop.
    QTRY_COMPARE(note->text(), QStringLiteral(" "));
    m_window->datMain().MoveNext();
    QCOMPARE(StoredNote(m_fixture.bookPath(), 3), QVariant(QStringLiteral(" ")));
    m_window->datMain().MovePrevious();
    QCOMPARE(note->text(), QStringLiteral(" "));
}

void NotesTest::aBlankOrTextIsLeftAlone()
{
    QVERIFY(GoToSection(m_window, 4));
    TextBox* note = test::txtNote(m_window);
    QVERIFY(clickInto(note));
    QVERIFY(clickInto(test::txtFind(m_window)));
    QVERIFY(!note->hasFocus());
    QCOMPARE(note->text(), QStringLiteral("unity matters"));
    m_window->datMain().MoveNext();
    QCOMPARE(StoredNote(m_fixture.bookPath(), 4), QVariant(QStringLiteral("unity matters")));
}

void NotesTest::anEditIsWrittenWhenThePageChanges()
{
    QVERIFY(GoToSection(m_window, 4));
    TextBox* note = test::txtNote(m_window);
    QVERIFY(clickInto(note));
    press(Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral(" most"));
    // Typing alone writes nothing; the row keeps its old text until the record moves.
    QCOMPARE(StoredNote(m_fixture.bookPath(), 4), QVariant(QStringLiteral("unity matters")));
    m_window->datMain().MoveNext();
    // Read by a second connection while the program runs on.
    QCOMPARE(StoredNote(m_fixture.bookPath(), 4), QVariant(QStringLiteral("unity matters most")));
    // The edit must land in the row being left, not in the one being entered.
    QCOMPARE(StoredNote(m_fixture.bookPath(), 5), QVariant(QStringLiteral("it's mine")));
    QCOMPARE(note->text(), QStringLiteral("it's mine"));
}

void NotesTest::anEditIsWrittenAtTheEndOfTheRun()
{
    QVERIFY(GoToSection(m_window, 11));
    TextBox* note = test::txtNote(m_window);
    QVERIFY(clickInto(note));
    press(Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral(" word"));
    m_fixture.tearDown();
    QCOMPARE(StoredNote(m_fixture.bookPath(), 11), QVariant(QStringLiteral("last word")));
}

void NotesTest::anEditInAQueryGoesToItsOwnRow()
{
    QTest::mouseClick(test::cmdQuery(m_window, 0), Qt::LeftButton);
    frmQuery* dialog = test::OpenWindow<frmQuery>(QStringLiteral("frmQuery"));
    QVERIFY(dialog);
    dialog->txtQuery(0)->setText(QStringLiteral("unity"));
    QTest::mouseClick(dialog->cmdQuery(0), Qt::LeftButton);
    QCOMPARE(RowsOf(m_window), (IdList{4, 8}));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    TextBox* note = test::txtNote(m_window);
    QVERIFY(clickInto(note));
    press(Qt::Key_Home, Qt::ControlModifier);
    type(QStringLiteral("so "));
    // In the query, 8 follows 4, while in the whole book 5 does. An edit stored by position rather
    // than by id would go astray, so rows 5 and 8 are checked as well.
    m_window->datMain().MoveNext();
    QCOMPARE(CurrentId(m_window), 8);
    QCOMPARE(StoredNote(m_fixture.bookPath(), 4), QVariant(QStringLiteral("so unity matters")));
    QVERIFY(StoredNote(m_fixture.bookPath(), 8).toString().isEmpty());
    QVERIFY(StoredNote(m_fixture.bookPath(), 5) == QVariant(QStringLiteral("it's mine")));
}

void NotesTest::theBarFollowsTheMouseAndSettlesOnRelease()
{
    verifyPaneGeometry();
    QPushButton* bar = test::cmdBar(m_window);
    const int H = TwipsHeight(test::famPirsel(m_window));
    const int B = TwipsHeight(bar);
    const int noteBefore = TwipsHeight(test::txtNote(m_window));
    const int target = TwipsTop(bar) - 1500;

    dragBarTo(target);
    QCOMPARE(bar->cursor().shape(), Qt::SizeVerCursor);
    const int letGo = TwipsTop(bar);
    // A pixel is 15 twips at 96 dpi, so rounding may cost that much. The later checks use the top
    // really reached, letGo, and not target.
    QVERIFY(qAbs(letGo - target) <= 15);
    // The height is already set during the drag: with H = 6000 and the bar at 3600 it is 6000 -
    // 150 - 3600 = 2250.
    QCOMPARE(int(m_fixture.settings().Settings.NoteHeight), H - 150 - letGo);
    // Only the bar moves while the button is held.
    QCOMPARE(TwipsHeight(test::txtNote(m_window)), noteBefore);

    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->rect().center());
    QCOMPARE(int(m_fixture.settings().Settings.NoteHeight), H - 150 - letGo);
    // With those numbers and B = 90 the bar comes to rest at 6000 - 75 - 2250 - 90 = 3585, 15
    // above 3600.
    verifyPaneGeometry();
    // The bar settles on the note box, B - 75 above where it was let go.
    QCOMPARE(TwipsTop(bar), letGo - (B - 75));
    QCOMPARE(bar->cursor().shape(), Qt::ArrowCursor);
    QTRY_VERIFY(test::txtNote(m_window)->hasFocus());
}

void NotesTest::draggingToTheTopLeavesHalfAThousandForThePage()
{
    const int H = TwipsHeight(test::famPirsel(m_window));
    dragBarTo(0);
    QTest::mouseRelease(test::cmdBar(m_window), Qt::LeftButton);
    // A bar at 0 would ask for H - 150, but the note stops at H - 500. The page box is left with H
    // - 225 - (H - 500) - B, that is 275 - B.
    QCOMPARE(int(m_fixture.settings().Settings.NoteHeight), H - 500);
    verifyPaneGeometry();

    // Far above the window the limit is the same.
    dragBarTo(-40000);
    QTest::mouseRelease(test::cmdBar(m_window), Qt::LeftButton);
    // Without a limit the height would be H + 39850, more than a qint16 holds, so the limit has to
    // apply before the value is stored.
    QCOMPARE(int(m_fixture.settings().Settings.NoteHeight), H - 500);
}

void NotesTest::draggingToTheBottomLeavesTheSmallestNote()
{
    const int H = TwipsHeight(test::famPirsel(m_window));
    dragBarTo(H);
    QTest::mouseRelease(test::cmdBar(m_window), Qt::LeftButton);
    QCOMPARE(int(m_fixture.settings().Settings.NoteHeight), 500);
    verifyPaneGeometry();

    // The raw height would be -40150 here; narrowed to qint16 before the limit it would wrap round
    // to 25386 and pass for a tall note.
    dragBarTo(H + 40000);
    QTest::mouseRelease(test::cmdBar(m_window), Qt::LeftButton);
    QCOMPARE(int(m_fixture.settings().Settings.NoteHeight), 500);
}

void NotesTest::otherButtonsDoNotDrag()
{
    QPushButton* bar = test::cmdBar(m_window);
    const int top = TwipsTop(bar);
    // Puts the focus elsewhere, so that the check on the note box at the end proves something.
    QVERIFY(clickInto(test::txtFind(m_window)));

    sendToBar(QEvent::MouseButtonPress, 2, Qt::RightButton, Qt::RightButton);
    sendToBar(QEvent::MouseMove, -200, Qt::NoButton, Qt::RightButton);
    // The left button counts as held in this move, but the bar got no left press: a drag must
    // begin with the press, not with the button state.
    sendToBar(QEvent::MouseMove, -200, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    QCOMPARE(TwipsTop(bar), top);
    QCOMPARE(m_fixture.settings().Settings.NoteHeight, qint16(700));
    sendToBar(QEvent::MouseButtonRelease, -200, Qt::RightButton, Qt::NoButton);
    QCOMPARE(m_fixture.settings().Settings.NoteHeight, qint16(700));
    QCOMPARE(TwipsTop(bar), top);
    QTRY_VERIFY(test::txtNote(m_window)->hasFocus());
    verifyPaneGeometry();
}

void NotesTest::thePaneKeepsItsHeightWhenTurnedOffAndOn()
{
    // The bar rests at H - 775 - B. Moved up by 900, it gives a height of about 1525 + B, well
    // apart from the initial 700.
    dragBarTo(TwipsTop(test::cmdBar(m_window)) - 900);
    QTest::mouseRelease(test::cmdBar(m_window), Qt::LeftButton);
    const qint16 height = m_fixture.settings().Settings.NoteHeight;
    QVERIFY(height > 700);

    QAction* entry = test::menuEntry(m_window, QStringLiteral("mnuView_2"));
    QVERIFY(entry);
    QVERIFY(entry->isChecked());
    entry->trigger();
    QVERIFY2(!m_fixture.settings().Settings.ViewNote,
             "the Note Window command did not turn the pane off");
    QVERIFY(!entry->isChecked());
    const int H = TwipsHeight(test::famPirsel(m_window));
    QCOMPARE(TwipsHeight(test::txtMain(m_window)), H - 225);
    // The note box is moved out of the frame as well as hidden, so turning the pane on again has
    // to restore its place, height and visibility.
    QCOMPARE(TwipsLeft(test::txtNote(m_window)), -20000);
    QCOMPARE(TwipsLeft(test::cmdBar(m_window)), -20000);
    QVERIFY(!test::txtNote(m_window)->isVisible());
    // Out of sight, the note box still follows the current record.
    QVERIFY(GoToSection(m_window, 7));
    QCOMPARE(test::txtNote(m_window)->text(), QStringLiteral("Garden of unity"));

    entry->trigger();
    QVERIFY(m_fixture.settings().Settings.ViewNote);
    QVERIFY(entry->isChecked());
    QCOMPARE(m_fixture.settings().Settings.NoteHeight, height);
    verifyPaneGeometry();
    QVERIFY(test::txtNote(m_window)->isVisible());
}

QTEST_MAIN(NotesTest)
#include "tst_notes.moc"
