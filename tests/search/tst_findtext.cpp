/*
 * Drives the main window's find box and its four find buttons, and checks which section becomes
 * current, what the page box selects and which messages appear. Each test calls start() first,
 * which builds a new book and window, and cleanup() tears them down. The tests share the fixture
 * and the window pointer, and read the messages that the scripted dialogs recorded. Many
 * expectations rest on the order of two searches: Next first looks further on the composed page,
 * and then goes to the following records.
 */
#include "SearchFixtureBook.h"
#include "SearchWindowHelpers.h"
#include "common/ProgramFlags.h"
#include "common/Titles.h"
#include "common/ui/TextBox.h"
#include "search/ui/FindTextController.h"
#include "search/ui/frmQuery.h"
#include "settings/SettingsStore.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace orisande;
using namespace orisande::test;

namespace {

// The values are the button indexes that press() passes to cmdFind.
enum FindButton
{
    Next = 0,
    Previous = 1,
    First = 2,
    Last = 3
};

// Every start of text in page, letter case ignored.
QList<int> occurrences(const QString& page, const QString& text)
{
    // The search resumes one character after each start, so overlapping occurrences count too:
    // "aa" in "aaa" gives 0 and 1. The offsets are those of the page's text, which SelStart uses
    // as well.
    QList<int> starts;
    for (qsizetype at = page.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(text, at + 1, Qt::CaseInsensitive))
        starts << int(at);
    return starts;
}

} // namespace

class FindTextTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    // Qt Test runs this after each test function and each data row, also when a failed check has
    // left the test early.
    void cleanup();

    void emptyFindBoxOnlyPrompts();
    void nextWalksThePageBeforeTheRecords();
    void oneLetterNeverRepeatsAHit();
    void aHitAtOffsetZeroSendsNextToTheRecords();
    void trailingBlanksCountOnThePageOnly();
    void previousFromTheFirstHitStays();
    void nextFromTheLastHitStays();
    void firstAndLastFindTheEnds();
    void enterLeavesACaretAndClickAHighlight();
    void searchesCharactersAsTyped_data();
    void searchesCharactersAsTyped();
    void accentedCapitalsFindSmallLetters();
    void walksOnlyTheQueryRows();

private:
    frmMain* start(int paragraphsPerPage = 1);
    void setFindText(const QString& text);
    // This member hides the key-pressing function of the same name in the test namespace, so key
    // presses below are written test::press.
    void press(FindButton button);
    // The sections that First and then Next reach, until the find says no more.
    IdList visitedByNext(const QString& text);
    // A failed check returns from this helper only; the calling test runs on, though the failure
    // is recorded.
    void expectOnlyNoMoreMessage();

    MainWindowFixture m_fixture;
    frmMain* m_window = nullptr;
};

// The setting must be stored after the book is prepared and before the settings are reloaded and
// the window shown, or the first page would not follow it. Messages are cleared last, so that a
// test counts only its own. The window is returned so that the caller can check it with QVERIFY,
// which could not end the test from in here.
frmMain* FindTextTest::start(int paragraphsPerPage)
{
    m_fixture.prepare(SearchFixtureRows());
    m_fixture.store().setValue(QStringLiteral("ParagraphsPerPage"),
                               QString::number(paragraphsPerPage));
    m_fixture.reloadSettings();
    m_window = m_fixture.show();
    m_fixture.dialogs().clear();
    return m_window;
}

void FindTextTest::cleanup()
{
    m_fixture.tearDown();
}

void FindTextTest::setFindText(const QString& text)
{
    test::txtFind(m_window)->setText(text);
}

void FindTextTest::press(FindButton button)
{
    QTest::mouseClick(test::cmdFind(m_window, button), Qt::LeftButton);
}

// Several hits in one section add its id once, since an id is added only when it differs from the
// last one. For "grace" in the whole book, First reaches section 1, and the Next presses pass its
// second hit, both hits of 3 and the one in 12, giving {1, 3, 12}. The messages are left in place
// for the caller to check.
IdList FindTextTest::visitedByNext(const QString& text)
{
    setFindText(text);
    m_fixture.dialogs().clear();
    press(First);
    IdList visited;
    // When First already reports something, nothing was found and the list stays empty.
    if (!m_fixture.dialogs().messages.isEmpty())
        return visited;
    visited << CurrentId(m_window);
    // The limit of 100 presses ends the loop even if the find never reports an end.
    for (int step = 0; step < 100 && m_fixture.dialogs().messages.isEmpty(); ++step) {
        press(Next);
        if (CurrentId(m_window) != visited.last() && m_fixture.dialogs().messages.isEmpty())
            visited << CurrentId(m_window);
    }
    return visited;
}

void FindTextTest::expectOnlyNoMoreMessage()
{
    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    QVERIFY(SameMessage(m_fixture.dialogs().messages.first(), NoMoreParagraphsMessage,
                        ApplicationTitle, MessageIcon::Information));
}

// Section 4 lies inside the book, so a move in any of the four directions would change the current
// id. The prompt carries ProductTitle, unlike the no-more message, which carries ApplicationTitle.
void FindTextTest::emptyFindBoxOnlyPrompts()
{
    QVERIFY(start());
    QVERIFY(GoToSection(m_window, 4));
    m_fixture.dialogs().clear();
    for (FindButton button : {Next, Previous, First, Last})
        press(button);
    QCOMPARE(m_fixture.dialogs().messages.size(), 4);
    for (const MessageCall& call : m_fixture.dialogs().messages)
        QVERIFY(SameMessage(call, EmptyFindTextMessage, ProductTitle, MessageIcon::Information));
    QCOMPARE(CurrentId(m_window), 4);
}

void FindTextTest::nextWalksThePageBeforeTheRecords()
{
    QVERIFY(start(3));
    // The find text has to be set before the move, because it is the composing of the page that
    // preselects the first hit.
    setFindText(QStringLiteral("grace"));
    QVERIFY(GoToSection(m_window, 1)); // the page is composed with the find text
    TextBox* page = test::txtMain(m_window);
    const QList<int> hits = occurrences(page->text(), QStringLiteral("grace"));
    QCOMPARE(hits.size(), 4); // two in section I, two in section III
    QCOMPARE(page->SelStart(), hits.at(0));
    QCOMPARE(page->SelLength(), 5);
    for (int i = 1; i < hits.size(); ++i) {
        press(Next);
        QCOMPARE(CurrentId(m_window), 1);
        QCOMPARE(page->SelStart(), hits.at(i));
        QCOMPARE(page->SelLength(), 5);
        QVERIFY(page->hasFocus());
    }
    // The record search starts at the first section of the page.
    press(Next);
    QCOMPARE(CurrentId(m_window), 3);
    QVERIFY(page->text().startsWith(QStringLiteral("III. ")));
    QCOMPARE(page->SelStart(), occurrences(page->text(), QStringLiteral("grace")).first());
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
}

// Section II has no "g", so the first Next passes over it. Section III has four, at 17, 30, 38 and
// 44 of its page, in "grace", "together", "God's" and "grace". Sections IV and V have none, so the
// last Next lands on VI.
void FindTextTest::oneLetterNeverRepeatsAHit()
{
    QVERIFY(start());
    setFindText(QStringLiteral("g"));
    QVERIFY(GoToSection(m_window, 1));
    TextBox* page = test::txtMain(m_window);
    QCOMPARE(page->SelLength(), 0); // one letter is never preselected
    // So the first Next goes to the next section that holds the letter.
    press(Next);
    QCOMPARE(CurrentId(m_window), 3);
    const QList<int> hits = occurrences(page->text(), QStringLiteral("g"));
    QVERIFY(hits.size() >= 3);
    QCOMPARE(page->SelStart(), hits.at(0));
    for (int i = 1; i < hits.size(); ++i) {
        press(Next);
        QCOMPARE(CurrentId(m_window), 3);
        QCOMPARE(page->SelStart(), hits.at(i));
        QCOMPARE(page->SelLength(), 1);
    }
    press(Next);
    QCOMPARE(CurrentId(m_window), 6);
}

void FindTextTest::aHitAtOffsetZeroSendsNextToTheRecords()
{
    QVERIFY(start());
    setFindText(QStringLiteral("i"));
    press(Next);
    // Section II holds the letter; its page begins with the numeral.
    QCOMPARE(CurrentId(m_window), 2);
    TextBox* page = test::txtMain(m_window);
    // The length of 1 tells this hit from a bare caret at the start of the page.
    QCOMPARE(page->SelStart(), 0);
    QCOMPARE(page->SelLength(), 1);
    QCOMPARE(page->SelText(), QStringLiteral("I"));
    // A hit at 0 counts as none on this page: the page is not searched again.
    press(Next);
    // Had the page been searched again, the second "I" of the numeral, at offset 1, would have
    // been selected in section II.
    QCOMPARE(CurrentId(m_window), 3);
    QCOMPARE(page->SelStart(), 0);
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
}

void FindTextTest::trailingBlanksCountOnThePageOnly()
{
    QVERIFY(start());
    setFindText(QStringLiteral("justice "));
    QVERIFY(GoToSection(m_window, 1));
    TextBox* page = test::txtMain(m_window);
    press(Next);
    // Section II's body holds "justice." only: found by the trimmed text,
    // but nothing on its page is selected.
    QCOMPARE(CurrentId(m_window), 2);
    QCOMPARE(page->SelLength(), 0);
    press(Next);
    QCOMPARE(CurrentId(m_window), 3);
    // On the page the blank counts: the hit is the eight characters from offset 5 of "III. Justice
    // and grace".
    QCOMPARE(page->SelText(), QStringLiteral("Justice "));
    QCOMPARE(page->SelStart(), int(page->text().indexOf(QStringLiteral("Justice "))));
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
}

// No section before VI holds "knowledge", so the search backwards finds nothing and must leave the
// page text and the caption alone.
void FindTextTest::previousFromTheFirstHitStays()
{
    QVERIFY(start());
    setFindText(QStringLiteral("knowledge"));
    QVERIFY(GoToSection(m_window, 6));
    const QString before = test::txtMain(m_window)->text();
    const QString caption = m_window->windowTitle();
    m_fixture.dialogs().clear();
    press(Previous);
    expectOnlyNoMoreMessage();
    QCOMPARE(CurrentId(m_window), 6);
    QCOMPARE(test::txtMain(m_window)->text(), before);
    QCOMPARE(m_window->windowTitle(), caption);
}

// The page of section VII has hits at 5 and 25, and no later section holds the word. The first
// Next takes the second hit on the page, and the next one fails in the records without leaving the
// section.
void FindTextTest::nextFromTheLastHitStays()
{
    QVERIFY(start());
    setFindText(QStringLiteral("knowledge"));
    QVERIFY(GoToSection(m_window, 7));
    TextBox* page = test::txtMain(m_window);
    const QList<int> hits = occurrences(page->text(), QStringLiteral("knowledge"));
    QCOMPARE(hits.size(), 2);
    QCOMPARE(page->SelStart(), hits.at(0));
    press(Next);
    QCOMPARE(page->SelStart(), hits.at(1));
    m_fixture.dialogs().clear();
    press(Next);
    expectOnlyNoMoreMessage();
    QCOMPARE(CurrentId(m_window), 7);
    QVERIFY(page->text().startsWith(QStringLiteral("VII. ")));
}

// Starting from section VII, which does not hold "grace", shows that both buttons ignore the
// current position.
void FindTextTest::firstAndLastFindTheEnds()
{
    QVERIFY(start());
    setFindText(QStringLiteral("grace"));
    QVERIFY(GoToSection(m_window, 7));
    press(First);
    QCOMPARE(CurrentId(m_window), 1);
    // The hit follows the three characters "I. ".
    QCOMPARE(test::txtMain(m_window)->SelStart(), 3);
    press(Last);
    QCOMPARE(CurrentId(m_window), 12);
    QCOMPARE(test::txtMain(m_window)->SelText(), QStringLiteral("Grace"));
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
}

void FindTextTest::enterLeavesACaretAndClickAHighlight()
{
    QVERIFY(start());
    TextBox* page = test::txtMain(m_window);
    QLineEdit* find = test::txtFind(m_window);
    // The window opens with the focus in the find box.
    QTRY_COMPARE(focusName(), QStringLiteral("txtFind"));
    test::type(QStringLiteral("mercy"));
    test::press(Qt::Key_Return);
    QCOMPARE(CurrentId(m_window), 2);
    // Offset 4 is where "Mercy" begins, after "II. "; Enter puts only a caret there, while the
    // button below selects the whole word.
    QCOMPARE(page->SelStart(), 4);
    QCOMPARE(page->SelLength(), 0);
    QTRY_VERIFY(page->hasFocus());

    press(Next);
    QCOMPARE(CurrentId(m_window), 8);
    const int start = int(page->text().indexOf(QStringLiteral("mercy")));
    QCOMPARE(page->SelStart(), start);
    QCOMPARE(page->SelLength(), 5);

    // Any key in the find box takes the highlight away and keeps the caret;
    // the click into it does not.
    QVERIFY(clickInto(find));
    QCOMPARE(page->SelLength(), 5);
    test::press(Qt::Key_End);
    QCOMPARE(page->SelStart(), start);
    QCOMPARE(page->SelLength(), 0);
    QCOMPARE(find->text(), QStringLiteral("mercy"));
}

// Several rows depend on near misses in the book. "5%" must not find the "50%" of section 5, and
// "the_rest" must not find "the rest" in section 10, as either would if % and _ acted as SQL
// wildcards. "it's" also stands in the note of section 5, which the find does not visit. By
// contrast # and ? do act as patterns: "# days" finds "7 days" and "gr?ce" finds "grace".
void FindTextTest::searchesCharactersAsTyped_data()
{
    QTest::addColumn<QString>("findText");
    QTest::addColumn<IdList>("visited");
    QTest::newRow("apostrophe") << "it's" << IdList{9};
    QTest::newRow("apostrophe alone") << "'" << IdList{3, 9};
    QTest::newRow("quotation marks") << "\"yes\"" << IdList{4};
    QTest::newRow("unbalanced bracket") << "[brack" << IdList{5};
    QTest::newRow("closing bracket") << "]" << IdList{5};
    QTest::newRow("percent") << "5%" << IdList{9};
    QTest::newRow("underscore") << "the_rest" << IdList{5};
    QTest::newRow("statement breaker") << "' OR ''='" << IdList{};
    QTest::newRow("Jet digit") << "# days" << IdList{5};
    QTest::newRow("Jet one character") << "gr?ce" << IdList{1, 3, 12};
}

void FindTextTest::searchesCharactersAsTyped()
{
    QFETCH(QString, findText);
    QFETCH(IdList, visited);
    QVERIFY(start());
    // An empty expected list means that First itself gave the message; otherwise the last Next
    // gave it.
    QCOMPARE(visitedByNext(findText), visited);
    // Each search ends with the find's own message, and only that one.
    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    QCOMPARE(m_fixture.dialogs().messages.first().text, NoMoreParagraphsMessage);
    // A text with # or ? selects other characters than those typed, and an empty list has nothing
    // to select, so these rows skip the comparison. The others are typed in the letter case of the
    // book, since QCOMPARE is case-sensitive.
    if (!visited.isEmpty() && !findText.contains(QLatin1Char('#')) &&
        !findText.contains(QLatin1Char('?'))) {
        press(First);
        QCOMPARE(test::txtMain(m_window)->SelText(), findText);
    }
}

// This pair lies outside ASCII, where SQLite's built-in LIKE does not fold letter case.
void FindTextTest::accentedCapitalsFindSmallLetters()
{
    QVERIFY(start());
    setFindText(QStringLiteral("\u00c1RBOL"));
    press(First);
    QCOMPARE(CurrentId(m_window), 6);
    QCOMPARE(test::txtMain(m_window)->SelText(), QStringLiteral("\u00e1rbol"));
    QCOMPARE(test::txtMain(m_window)->SelStart(), 4);
}

// The query leaves sections 2, 3 and 8, and "grace" occurs in 1, 3 and 12, so only section 3 can
// be reached. First, Next, Last and Previous must all keep to the rows of the query and leave it
// in force.
void FindTextTest::walksOnlyTheQueryRows()
{
    QVERIFY(start());
    QTest::mouseClick(test::cmdQuery(m_window, 0), Qt::LeftButton);
    frmQuery* dialog = test::OpenWindow<frmQuery>(QStringLiteral("frmQuery"));
    QVERIFY(dialog);
    dialog->txtQuery(0)->setText(QStringLiteral("justice"));
    QTest::mouseClick(dialog->cmdQuery(0), Qt::LeftButton);
    QVERIFY(m_window->flags().QueryActive);
    // The find buttons are pressed only once the main window is active again after the dialog.
    QTRY_VERIFY(QApplication::activeWindow() == m_window);
    m_fixture.dialogs().clear();

    // Sections 1 and 12 hold "grace" too, but not "justice".
    QCOMPARE(visitedByNext(QStringLiteral("grace")), IdList{3});
    expectOnlyNoMoreMessage();
    m_fixture.dialogs().clear();
    press(Last);
    QCOMPARE(CurrentId(m_window), 3);
    press(Previous);
    expectOnlyNoMoreMessage();
    QCOMPARE(CurrentId(m_window), 3);
    QVERIFY(m_window->flags().QueryActive);
}

// The test class is declared in this source file, so its moc output has to be included at the end.
QTEST_MAIN(FindTextTest)
#include "tst_findtext.moc"
