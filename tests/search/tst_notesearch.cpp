/*
 * Runs the note search from the main window and checks the record it goes to, the text it selects
 * in the note box and the messages it gives. A test calls start for a window on the fixture rows,
 * then openSearch, which presses Ctrl+Y, and then search, which fills in the dialog and clicks one
 * of its buttons. Messages are collected by the fixture, so a miss shows as an entry in that list
 * and a current record that has not moved.
 */
#include "SearchFixtureBook.h"
#include "SearchWindowHelpers.h"
#include "common/ProgramFlags.h"
#include "common/Titles.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "search/ui/frmNoteSearch.h"
#include "search/ui/frmQuery.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsStore.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using namespace orisande;
using namespace orisande::test;

namespace {

// The values are the indexes of the dialog's buttons and go straight to cmdNoteSearch. They do not
// follow the order of use: Close sits between the two finds.
enum NoteButton
{
    FindFirst = 0,
    Close = 1,
    FindNext = 2,
    FindPrevious = 3
};

} // namespace

// There is no init slot, as the tests need the note pane on or off from the start. m_window is of
// no use until the test has called start.
class NoteSearchTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void cleanup();

    void dialogOpensAtTheTopRightCorner();
    void enterRunsFindFirst();
    void findNextSkipsTheCurrentRecord();
    void selectsTheExactCaseOrTheStart_data();
    void selectsTheExactCaseOrTheStart();
    void aTrailingBlankCounts();
    void noMoreNotesShowsOneMessageAndStays();
    void emptySearchTextOnlyPrompts();
    void searchesOnlyTheQueryRows();
    void findsTheNoteBeingEdited();
    void turnsThePaneOnFirst();
    void closingDiscardsTheDialog();

private:
    frmMain* start(bool viewNote = true);
    frmNoteSearch* openSearch();
    void search(const QString& text, NoteButton button);

    MainWindowFixture m_fixture;
    frmMain* m_window = nullptr;
};

// The order matters: the value must be in the store before the settings are reloaded, and reloaded
// before the window is shown, or the window would open with the other state of the pane. The
// message list is emptied last, so the tests count from zero.
frmMain* NoteSearchTest::start(bool viewNote)
{
    m_fixture.prepare(SearchFixtureRows());
    m_fixture.store().setValue(QStringLiteral("ViewNote"),
                               viewNote ? QStringLiteral("True") : QStringLiteral("False"));
    m_fixture.reloadSettings();
    m_window = m_fixture.show();
    m_fixture.dialogs().clear();
    return m_window;
}

void NoteSearchTest::cleanup()
{
    m_fixture.tearDown();
}

frmNoteSearch* NoteSearchTest::openSearch()
{
    // After a search the dialog may still be the active window, and the shortcut belongs to the
    // main window.
    m_window->activateWindow();
    // Just a warning, because QVERIFY cannot be used in a function that returns a value. The
    // caller has to check the pointer, which is null if the dialog did not open.
    if (!QTest::qWaitForWindowActive(m_window))
        qWarning("the main window did not become active");
    press(Qt::Key_Y, Qt::ControlModifier);
    frmNoteSearch* dialog = test::OpenWindow<frmNoteSearch>(QStringLiteral("frmNoteSearch"));
    if (dialog && !QTest::qWaitForWindowActive(dialog))
        qWarning("the note search did not become active");
    return dialog;
}

void NoteSearchTest::search(const QString& text, NoteButton button)
{
    frmNoteSearch* dialog = test::OpenWindow<frmNoteSearch>(QStringLiteral("frmNoteSearch"));
    // A failure here ends this helper but not the test, whose next comparison still runs.
    QVERIFY(dialog);
    dialog->txtNoteSearch()->setText(text);
    QTest::mouseClick(dialog->cmdNoteSearch(button), Qt::LeftButton);
}

void NoteSearchTest::dialogOpensAtTheTopRightCorner()
{
    QVERIFY(start());
    frmNoteSearch* dialog = openSearch();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("frmNoteSearch"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Search Notes"));
    // The dialog must leave the main window usable, as the reader goes on typing in the note that
    // was found.
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->cmdNoteSearch(0)->text(), QStringLiteral("Find &First"));
    QCOMPARE(dialog->cmdNoteSearch(1)->text(), QStringLiteral("&Close"));
    QCOMPARE(dialog->cmdNoteSearch(2)->text(), QStringLiteral("Find &Next"));
    QCOMPARE(dialog->cmdNoteSearch(3)->text(), QStringLiteral("Find &Previous"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(dialog->cmdNoteSearch(i)->objectName(), QStringLiteral("cmdNoteSearch_%1").arg(i));
    // The default button is what Enter presses, so Enter in the text box means Find First.
    QVERIFY(dialog->cmdNoteSearch(0)->isDefault());
    QCOMPARE(dialog->findChild<QWidget*>(QStringLiteral("lblNoteSearch"))->property("text"),
             QVariant(QStringLiteral("Find what:")));
    QTRY_VERIFY(dialog->txtNoteSearch()->hasFocus());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The frame is compared, not the inner area, so the window's border has to fit into the corner
    // too.
    QCOMPARE(dialog->frameGeometry().right(), screen.right());
    QCOMPARE(dialog->frameGeometry().top(), screen.top());
    // At 15 twips to the pixel the dialog is 302 by 66 pixels.
    QCOMPARE(TwipsWidth(dialog), 4530);
    QCOMPARE(TwipsHeight(dialog), 990);
}

void NoteSearchTest::enterRunsFindFirst()
{
    QVERIFY(start());
    // Section VII holds the word as well. Starting there shows that Find First goes back to VI and
    // does not search on from the current record.
    QVERIFY(GoToSection(m_window, 7));
    frmNoteSearch* dialog = openSearch();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->txtNoteSearch()->hasFocus());
    type(QStringLiteral("garden"));
    press(Qt::Key_Return);
    QCOMPARE(CurrentId(m_window), 6);
    QVERIFY(test::txtMain(m_window)->text().startsWith(QStringLiteral("VI. ")));
    TextBox* note = test::txtNote(m_window);
    QTRY_VERIFY(note->hasFocus());
    QCOMPARE(note->SelStart(), 0);
    QCOMPARE(note->SelText(), QStringLiteral("garden"));
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);

    // In the note box Enter is the reader's new line, not another search.
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Return);
    // The blank is the note's own, and the box gives a line break as \r\n. A second search would
    // have selected the word again and left the text as it was.
    QCOMPARE(note->text(), QStringLiteral("garden \r\n"));
    QCOMPARE(CurrentId(m_window), 6);
}

void NoteSearchTest::findNextSkipsTheCurrentRecord()
{
    QVERIFY(start());
    QVERIFY(GoToSection(m_window, 6));
    QVERIFY(openSearch());
    // The current record, VI, matches too, so a search that began with it would stay there. The
    // matches are VI, VII and IX, and Next and Previous step from one to the other.
    search(QStringLiteral("garden"), FindNext);
    QCOMPARE(CurrentId(m_window), 7);
    search(QStringLiteral("garden"), FindNext);
    QCOMPARE(CurrentId(m_window), 9);
    search(QStringLiteral("garden"), FindPrevious);
    QCOMPARE(CurrentId(m_window), 7);
    search(QStringLiteral("garden"), FindFirst);
    QCOMPARE(CurrentId(m_window), 6);
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
}

// A record is found without regard to capitals, but the selection looks for the exact spelling.
// "Grace" stands at 11 in "My note on Grace and its meaning". "grace" is not there in that
// spelling, so the selection starts at 0 and takes as many characters as the search text has:
// five, "My no".
void NoteSearchTest::selectsTheExactCaseOrTheStart_data()
{
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<QString>("selected");
    QTest::newRow("exact case at the start") << "Garden" << qint64(6) << 0 << "garden";
    QTest::newRow("exact case later in the note") << "Grace" << qint64(3) << 11 << "Grace";
    QTest::newRow("only other capitals") << "grace" << qint64(3) << 0 << "My no";
    QTest::newRow("apostrophe") << "it's" << qint64(5) << 0 << "it's";
    // The id 0 stands for a text that no note contains; the other two columns are then not looked
    // at.
    QTest::newRow("percent and brackets stay text") << "[gar" << qint64(0) << 0 << "";
}

void NoteSearchTest::selectsTheExactCaseOrTheStart()
{
    QFETCH(QString, searchText);
    QFETCH(qint64, id);
    QFETCH(int, selStart);
    QFETCH(QString, selected);
    QVERIFY(start());
    QVERIFY(openSearch());
    search(searchText, FindFirst);
    if (id == 0) {
        QCOMPARE(m_fixture.dialogs().messages.size(), 1);
        // A miss leaves the record where the window opened.
        QCOMPARE(CurrentId(m_window), 1);
        return;
    }
    QCOMPARE(CurrentId(m_window), id);
    TextBox* note = test::txtNote(m_window);
    QCOMPARE(note->SelStart(), selStart);
    QCOMPARE(note->SelLength(), int(searchText.size()));
    QCOMPARE(note->SelText(), selected);
}

void NoteSearchTest::aTrailingBlankCounts()
{
    QVERIFY(start());
    QVERIFY(openSearch());
    search(QStringLiteral("garden "), FindFirst);
    QCOMPARE(CurrentId(m_window), 6);
    search(QStringLiteral("garden "), FindNext);
    QCOMPARE(CurrentId(m_window), 7);
    // The note has a capital, so the selection falls back to the start of the note and covers
    // seven characters, the blank among them.
    QCOMPARE(test::txtNote(m_window)->SelText(), QStringLiteral("Garden "));
    // Section IX's note ends with the word: no blank after it.
    search(QStringLiteral("garden "), FindNext);
    QCOMPARE(CurrentId(m_window), 7);
    // The message repeats the text with its blank; a trimmed text would also have found section
    // IX.
    QCOMPARE(m_fixture.dialogs().messageTexts(),
             QStringList{QStringLiteral("No more notes contain the text: \n\ngarden ")});
}

void NoteSearchTest::noMoreNotesShowsOneMessageAndStays()
{
    QVERIFY(start());
    // Section IX is the last match, so there is nothing left for Find Next.
    QVERIFY(GoToSection(m_window, 9));
    const QString page = test::txtMain(m_window)->text();
    QVERIFY(openSearch());
    search(QStringLiteral("garden"), FindNext);
    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    QVERIFY(SameMessage(m_fixture.dialogs().messages.first(),
                        QStringLiteral("No more notes contain the text: \n\ngarden"), ProductTitle,
                        MessageIcon::Information));
    QCOMPARE(CurrentId(m_window), 9);
    QCOMPARE(test::txtMain(m_window)->text(), page);
    // The dialog stays open after a miss, so the reader can change the text and try again.
    QVERIFY(test::OpenWindow<frmNoteSearch>(QStringLiteral("frmNoteSearch")));
}

void NoteSearchTest::emptySearchTextOnlyPrompts()
{
    QVERIFY(start());
    QVERIFY(GoToSection(m_window, 4));
    frmNoteSearch* dialog = openSearch();
    QVERIFY(dialog);
    QCOMPARE(dialog->txtNoteSearch()->text(), QString());
    // Going to Find Next by keyboard takes the focus out of the text box, so the check below shows
    // that the prompt brings it back.
    QVERIFY(tabTo(dialog, QStringLiteral("cmdNoteSearch_2")));
    press(Qt::Key_Space);
    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    QVERIFY(SameMessage(m_fixture.dialogs().messages.first(),
                        QStringLiteral("Please enter text to search for."), ProductTitle,
                        MessageIcon::Information));
    QTRY_VERIFY(dialog->txtNoteSearch()->hasFocus());
    QCOMPARE(CurrentId(m_window), 4);
}

void NoteSearchTest::searchesOnlyTheQueryRows()
{
    QVERIFY(start());
    QTest::mouseClick(test::cmdQuery(m_window, 0), Qt::LeftButton);
    frmQuery* query = test::OpenWindow<frmQuery>(QStringLiteral("frmQuery"));
    QVERIFY(query);
    query->txtQuery(0)->setText(QStringLiteral("unity"));
    QTest::mouseClick(query->cmdQuery(0), Qt::LeftButton);
    QCOMPARE(RowsOf(m_window), (IdList{4, 8}));
    // The query dialog has to be gone and the main window active again before Ctrl+Y is pressed.
    // Messages from the query are cleared, so the list below holds those of the note search alone.
    QTRY_VERIFY(!test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_fixture.dialogs().clear();

    QVERIFY(openSearch());
    // Section VII's note holds "unity" too, but its text is not in the query.
    search(QStringLiteral("unity"), FindFirst);
    QCOMPARE(CurrentId(m_window), 4);
    search(QStringLiteral("unity"), FindNext);
    // Row 8 is in the query but its note has no match, so Find Next stays on 4.
    QCOMPARE(CurrentId(m_window), 4);
    QCOMPARE(m_fixture.dialogs().messageTexts(),
             QStringList{QStringLiteral("No more notes contain the text: \n\nunity")});
    // The search moves within the query's rows and must not end the query.
    QVERIFY(m_window->flags().QueryActive);
}

void NoteSearchTest::findsTheNoteBeingEdited()
{
    QVERIFY(start());
    QVERIFY(GoToSection(m_window, 2));
    TextBox* note = test::txtNote(m_window);
    // Shift+Tab from the find box, where the window opens, into the empty
    // note (a click would leave a blank in it).
    QTRY_COMPARE(focusName(), QStringLiteral("txtFind"));
    QVERIFY(tabTo(m_window, QStringLiteral("txtNote"), TabWay::Backward));
    type(QStringLiteral("zebra"));
    QVERIFY(openSearch());
    // The word is in no stored note when it is typed, so the edit has to be written before the
    // search reads the notes.
    search(QStringLiteral("zebra"), FindFirst);
    QCOMPARE(CurrentId(m_window), 2);
    QCOMPARE(note->SelText(), QStringLiteral("zebra"));
    QCOMPARE(StoredNote(m_fixture.bookPath(), 2), QVariant(QStringLiteral("zebra")));
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
}

void NoteSearchTest::turnsThePaneOnFirst()
{
    // The pane is off in the stored settings before the window is built, so no menu command is
    // needed to hide it first.
    QVERIFY(start(false));
    QAction* entry = test::menuEntry(m_window, QStringLiteral("mnuView_2"));
    QVERIFY(entry);
    QVERIFY(!entry->isChecked());
    QVERIFY(!test::txtNote(m_window)->isVisible());
    QVERIFY(openSearch());
    QVERIFY2(m_fixture.settings().Settings.ViewNote,
             "Find Your Note did not turn the note pane on");
    QVERIFY(entry->isChecked());
    QVERIFY(test::txtNote(m_window)->isVisible());
    // A pane that is off lies far to the left of the frame, so the same left edge as the page
    // shows that it was laid out again and not just made visible.
    QCOMPARE(TwipsLeft(test::txtNote(m_window)), TwipsLeft(test::txtMain(m_window)));

    // With the pane on, the View menu stays as it is.
    test::OpenWindow<frmNoteSearch>(QStringLiteral("frmNoteSearch"))->close();
    // A second opening must not simply trigger the View command again, as that would turn the pane
    // off.
    QVERIFY(openSearch());
    QVERIFY(entry->isChecked());
    QVERIFY(m_fixture.settings().Settings.ViewNote);
}

void NoteSearchTest::closingDiscardsTheDialog()
{
    QVERIFY(start());
    frmNoteSearch* dialog = openSearch();
    QVERIFY(dialog);
    dialog->txtNoteSearch()->setText(QStringLiteral("garden"));
    QTest::mouseClick(dialog->cmdNoteSearch(Close), Qt::LeftButton);
    // The dialog may go away later, from the event loop, so the test waits for it. An old one
    // still there would be found by the next openSearch.
    QTRY_VERIFY(!test::OpenWindow<frmNoteSearch>(QStringLiteral("frmNoteSearch")));
    dialog = openSearch();
    QVERIFY(dialog);
    // An empty box shows that this is a new dialog and not the old one brought back with its text.
    QCOMPARE(dialog->txtNoteSearch()->text(), QString());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!test::OpenWindow<frmNoteSearch>(QStringLiteral("frmNoteSearch")));
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
}

QTEST_MAIN(NoteSearchTest)
#include "tst_notesearch.moc"
