// The main window as a reader's hands meet it: every key goes to the control
// that holds the focus in the window as shown, and the focus only ever moves
// by the reader's keys.
#include "book/records/RecordSet.h"
#include "common/ProgramFlags.h"
#include "common/ui/TextBox.h"
#include "navigation/ui/frmGoto.h"
#include "output/ui/frmTempWindow.h"
#include "search/ui/frmQuery.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsStore.h"
#include "settings/ui/frmOptions.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"
#include "support/StoredNote.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

using namespace orisande;
using namespace orisande::test;

namespace {

// The main window's controls in the order Tab walks them.
const QStringList TabOrder = {
    QStringLiteral("txtFind"),      QStringLiteral("txtMain"),
    QStringLiteral("cmdBar"),       QStringLiteral("txtNote"),
    QStringLiteral("cmdFind_1"),    QStringLiteral("cmdFind_0"),
    QStringLiteral("cmdFind_2"),    QStringLiteral("cmdFind_3"),
    QStringLiteral("datMainFirst"), QStringLiteral("datMainPrevious"),
    QStringLiteral("datMainNext"),  QStringLiteral("datMainLast"),
    QStringLiteral("hsbMain"),      QStringLiteral("cmdQuery_0"),
    QStringLiteral("cmdQuery_1"),   QStringLiteral("cmbGoto"),
    QStringLiteral("cmdGoTo"),
};

// What a window manager does when the active window closes: it activates the
// window below. The focus comes back where the window kept it.
bool activatedByWindowManager(QWidget* window)
{
    window->activateWindow();
    return WaitForActiveWindow(window);
}

qint64 currentSection(frmMain* window)
{
    return window->datMain().field(QStringLiteral("ID")).toLongLong();
}

// What a screen reader says the control is: its name, or for a drop-down
// list (whose name on this platform is its value) the name of its label.
QString spokenName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return {};
    if (face->role() != QAccessible::ComboBox)
        return face->text(QAccessible::Name);
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.constFirst().first->text(QAccessible::Name);
}

// How many pixels of the page box's selection are drawn in the selection
// colour (the page shows its selection also while another control has the
// focus).
int selectionPixels(TextBox* page)
{
    QApplication::processEvents();
    QTextCursor selection = page->textCursor();
    QTextCursor from(page->document());
    from.setPosition(selection.selectionStart());
    QTextCursor to(page->document());
    to.setPosition(selection.selectionEnd());
    const QRect start = page->cursorRect(from);
    const QRect end = page->cursorRect(to);
    if (selection.selectionStart() == selection.selectionEnd() || start.top() != end.top())
        return 0;
    const QRect area(start.left() + 1, start.top(), end.left() - start.left() - 1, start.height());
    const QImage image = page->viewport()->grab().toImage();
    const QPalette::ColorGroup group = page->hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QRgb colour = page->palette().color(group, QPalette::Highlight).rgb();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

} // namespace

class KeyboardTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init()
    {
        m_window = m_fixture.start(MainWindowFixture::SimpleRows());
        QVERIFY(m_window);
    }
    void cleanup() { m_fixture.tearDown(); }

    void keyboardJourney();
    void tabWalksEveryControlBothWays();
    void tabSkipsTheHiddenNotePane();
    void ctrlPageDownAndUpFromEveryControl_data();
    void ctrlPageDownAndUpFromEveryControl();
    void spacePressesTheNavigatorButtons();
    void arrowKeysMoveTheScrollBar();
    void arrowKeysOnTheBarResizeTheNote();
    void tabLeavesTheNoteWithoutATab_data();
    void tabLeavesTheNoteWithoutATab();
    void everyControlHasAnAccessibleName();
    void findTextLeavesTheFocusOnTheMovingControl_data();
    void findTextLeavesTheFocusOnTheMovingControl();
    void findAndQueryGiveThePageTheFocus();
    void refusalsInQueryResultsKeepFocusAndList();
    void closingAWindowGivesTheFocusBack_data();
    void closingAWindowGivesTheFocusBack();

private:
    // Tab from the first control until stop holds the focus.
    void tabTo(const QString& stop);

    MainWindowFixture m_fixture;
    frmMain* m_window = nullptr;
};

void KeyboardTest::tabTo(const QString& stop)
{
    for (int presses = 0; presses <= TabOrder.size() && focusName() != stop; ++presses)
        press(Qt::Key_Tab);
    QCOMPARE(focusName(), stop);
}

// A reader starts the program and uses it by keyboard alone.
void KeyboardTest::keyboardJourney()
{
    // The word typed at once lands in the find box; Enter finds it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(test::txtFind(m_window)));
    type(QStringLiteral("mercy"));
    QCOMPARE(test::txtFind(m_window)->text(), QStringLiteral("mercy"));
    press(Qt::Key_Return);
    QCOMPARE(currentSection(m_window), 3); // the first section after I with "mercy"
    QCOMPARE(focusName(), QStringLiteral("txtMain"));
    QCOMPARE(test::txtMain(m_window)->SelStart(), test::txtMain(m_window)->text().indexOf("mercy"));

    // Tab walks every control once, in order, and comes back round.
    QStringList walked;
    for (int i = 0; i < TabOrder.size(); ++i) {
        press(Qt::Key_Tab);
        walked << focusName();
    }
    QStringList expected = TabOrder.mid(TabOrder.indexOf("txtMain") + 1);
    expected += TabOrder.mid(0, TabOrder.indexOf("txtMain") + 1);
    QCOMPARE(walked, expected);

    // Ctrl+Page Down and Up: the navigator's next and previous section.
    press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(currentSection(m_window), 4);
    press(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(currentSection(m_window), 3);

    // Alt+Q: the query dialog, box 0 ready for the query.
    press(Qt::Key_Q, Qt::AltModifier);
    QTRY_VERIFY(test::OpenWindow<frmQuery>(
        QStringLiteral("frmQuery"))); // an access key clicks its button a moment later
    frmQuery* query = test::OpenWindow<frmQuery>(QStringLiteral("frmQuery"));
    QVERIFY(WaitForActiveWindow(query));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(query->txtQuery(0)));
    type(QStringLiteral("justice"));
    press(Qt::Key_Return);
    QTRY_VERIFY(!test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));
    QVERIFY(m_window->flags().QueryActive);
    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    QVERIFY(m_fixture.dialogs().messages.at(0).text.contains(QStringLiteral(" 55 paragraph")));
    QCOMPARE(currentSection(m_window), 2);

    // The reader is back in the main window: UnQuery, then F5 and a page.
    QVERIFY(activatedByWindowManager(m_window));
    QCOMPARE(focusName(), QStringLiteral("txtMain"));
    press(Qt::Key_U, Qt::AltModifier);
    QTRY_VERIFY(!m_window->flags().QueryActive);
    press(Qt::Key_F5);
    auto* gotoPage = m_window->findChild<frmGoto*>();
    QVERIFY(gotoPage);
    QVERIFY(WaitForActiveWindow(gotoPage));
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("9"));
    press(Qt::Key_Return);
    QTRY_VERIFY(!m_window->findChild<frmGoto*>());
    QCOMPARE(currentSection(m_window), 4); // page 9

    // Ctrl+N and Enter: the text window copies what is selected in it.
    QVERIFY(activatedByWindowManager(m_window));
    press(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(qobject_cast<frmTempWindow*>(QApplication::activeWindow()));
    QPointer<QWidget> textWindow = QApplication::activeWindow();
    QCOMPARE(focusName(), QStringLiteral("txtTempWindow"));
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Return);
    QCOMPARE(QGuiApplication::clipboard()->text(), test::txtMain(m_window)->text());
    QCOMPARE(static_cast<frmTempWindow*>(textWindow.data())->text(),
             test::txtMain(m_window)->text());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!textWindow || !textWindow->isVisible());

    // Ctrl+O and Enter: the options dialog's OK, nothing changed.
    QVERIFY(activatedByWindowManager(m_window));
    const SettingsRecord before = m_fixture.settings().Settings;
    press(Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(qobject_cast<frmOptions*>(QApplication::activeWindow()));
    QPointer<QWidget> options = QApplication::activeWindow();
    press(Qt::Key_Return);
    QTRY_VERIFY(!options || !options->isVisible());
    QVERIFY(m_fixture.settings().Settings == before);
    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
}

void KeyboardTest::tabWalksEveryControlBothWays()
{
    QTRY_COMPARE(focusName(), TabOrder.first());
    for (int i = 1; i <= TabOrder.size(); ++i) {
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), TabOrder.at(i % TabOrder.size()));
    }
    for (int i = TabOrder.size() - 1; i >= 0; --i) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(), TabOrder.at(i));
    }
}

void KeyboardTest::tabSkipsTheHiddenNotePane()
{
    m_fixture.prepare(MainWindowFixture::SimpleRows());
    m_fixture.store().setValue(QStringLiteral("ViewNote"), QStringLiteral("False"));
    m_fixture.reloadSettings();
    m_window = m_fixture.show();
    QVERIFY(m_window);
    QTRY_COMPARE(focusName(), QStringLiteral("txtFind"));
    tabTo(QStringLiteral("txtMain"));
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("cmdFind_1"));
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focusName(), QStringLiteral("txtMain"));
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focusName(), QStringLiteral("txtFind"));
}

void KeyboardTest::ctrlPageDownAndUpFromEveryControl_data()
{
    QTest::addColumn<QString>("stop");
    for (const QString& stop : TabOrder)
        QTest::newRow(qPrintable(stop)) << stop;
}

void KeyboardTest::ctrlPageDownAndUpFromEveryControl()
{
    QFETCH(QString, stop);
    QTRY_COMPARE(focusName(), TabOrder.first());
    tabTo(stop);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(currentSection(m_window), 2);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(currentSection(m_window), 3);
    press(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(currentSection(m_window), 2);
    QCOMPARE(focusName(), stop);
    // Nothing of the key reached the control itself.
    QCOMPARE(test::hsbMain(m_window)->value(), 1);
    QCOMPARE(test::txtFind(m_window)->text(), QString());
    // (The notes are empty: the box shows none, or the blank it gives an
    // empty note it is entered with.)
    QCOMPARE(test::txtNote(m_window)->text().trimmed(), QString());
}

void KeyboardTest::spacePressesTheNavigatorButtons()
{
    QTRY_COMPARE(focusName(), TabOrder.first());
    tabTo(QStringLiteral("datMainNext"));
    press(Qt::Key_Space);
    press(Qt::Key_Space);
    QCOMPARE(currentSection(m_window), 3);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focusName(), QStringLiteral("datMainPrevious"));
    press(Qt::Key_Space);
    QCOMPARE(currentSection(m_window), 2);
    tabTo(QStringLiteral("datMainLast"));
    press(Qt::Key_Space);
    QCOMPARE(currentSection(m_window), 165);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focusName(), QStringLiteral("datMainFirst"));
    press(Qt::Key_Space);
    QCOMPARE(currentSection(m_window), 1);
}

void KeyboardTest::arrowKeysMoveTheScrollBar()
{
    QTRY_COMPARE(focusName(), TabOrder.first());
    tabTo(QStringLiteral("hsbMain"));
    QScrollBar* bar = test::hsbMain(m_window);
    const struct
    {
        Qt::Key key;
        int value;
    } steps[] = {{Qt::Key_Right, 2},    {Qt::Key_Right, 3},  {Qt::Key_Left, 2},
                 {Qt::Key_PageDown, 7}, {Qt::Key_PageUp, 2}, {Qt::Key_End, 165},
                 {Qt::Key_Right, 165},  {Qt::Key_Home, 1},   {Qt::Key_Down, 2},
                 {Qt::Key_Up, 1}};
    for (const auto& step : steps) {
        press(step.key);
        QCOMPARE(bar->value(), step.value);
        QCOMPARE(currentSection(m_window), qint64(step.value));
        QCOMPARE(focusName(), QStringLiteral("hsbMain"));
    }
    QVERIFY(!test::cmdLocate(m_window)->isVisible());
}

// At 30 points a keyboard reader gives the note more room, and back.
void KeyboardTest::arrowKeysOnTheBarResizeTheNote()
{
    m_fixture.prepare(MainWindowFixture::SimpleRows());
    m_fixture.store().setValue(QStringLiteral("FontSize"), QStringLiteral("30"));
    m_fixture.reloadSettings();
    m_window = m_fixture.show();
    QVERIFY(m_window);
    QTRY_COMPARE(focusName(), TabOrder.first());
    tabTo(QStringLiteral("cmdBar"));
    TextBox* note = test::txtNote(m_window);
    TextBox* page = test::txtMain(m_window);
    const int noteHeight = note->height();
    const int pageHeight = page->height();
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Up);
    QVERIFY(note->height() > noteHeight);
    QCOMPARE(page->height() + note->height(), pageHeight + noteHeight);
    QCOMPARE(note->y(),
             test::NamedChild<QWidget>(m_window, QStringLiteral("cmdBar"))->geometry().bottom() +
                 1);
    QCOMPARE(focusName(), QStringLiteral("cmdBar"));
    // Far enough down, the note keeps its least height.
    for (int i = 0; i < 20; ++i)
        press(Qt::Key_Down);
    QVERIFY(note->height() < noteHeight);
    const int least = note->height();
    press(Qt::Key_Down);
    QCOMPARE(note->height(), least);
    QVERIFY(least > 0);
    // Nothing was typed or moved elsewhere.
    QCOMPARE(currentSection(m_window), 1);
}

void KeyboardTest::tabLeavesTheNoteWithoutATab_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("next");
    QTest::newRow("Tab") << int(Qt::NoModifier) << QStringLiteral("cmdFind_1");
    QTest::newRow("Shift+Tab") << int(Qt::ShiftModifier) << QStringLiteral("cmdBar");
    QTest::newRow("Ctrl+Tab") << int(Qt::ControlModifier) << QStringLiteral("cmdFind_1");
    QTest::newRow("Ctrl+Shift+Tab")
        << int(Qt::ControlModifier | Qt::ShiftModifier) << QStringLiteral("cmdBar");
}

void KeyboardTest::tabLeavesTheNoteWithoutATab()
{
    QFETCH(int, modifiers);
    QFETCH(QString, next);
    QTRY_COMPARE(focusName(), TabOrder.first());
    tabTo(QStringLiteral("txtNote"));
    type(QStringLiteral("kept"));
    press(Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(focusName(), next);
    QCOMPARE(test::txtNote(m_window)->text(), QStringLiteral("kept"));
    // What is typed next goes where the focus went.
    type(QStringLiteral("x"));
    QCOMPARE(test::txtNote(m_window)->text(), QStringLiteral("kept"));
    press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(QStringLiteral("kept")));
}

// A screen reader names every stop of the tab order: a button by its caption,
// a box by the caption of its frame or label.
void KeyboardTest::everyControlHasAnAccessibleName()
{
    const QHash<QString, QString> names = {
        {QStringLiteral("txtFind"), QStringLiteral("Text to look for")},
        {QStringLiteral("cmdFind_1"), QStringLiteral("Previous")},
        {QStringLiteral("cmdFind_0"), QStringLiteral("Next")},
        {QStringLiteral("cmdFind_2"), QStringLiteral("First")},
        {QStringLiteral("cmdFind_3"), QStringLiteral("Last")},
        {QStringLiteral("datMainFirst"), QStringLiteral("First section")},
        {QStringLiteral("datMainPrevious"), QStringLiteral("Previous section")},
        {QStringLiteral("datMainNext"), QStringLiteral("Next section")},
        {QStringLiteral("datMainLast"), QStringLiteral("Last section")},
        {QStringLiteral("hsbMain"), QStringLiteral("Moving between pages")},
        {QStringLiteral("cmdQuery_0"), QStringLiteral("Query")},
        {QStringLiteral("cmdQuery_1"), QStringLiteral("UnQuery")},
        {QStringLiteral("cmbGoto"), QStringLiteral("Go To...")},
        {QStringLiteral("cmdGoTo"), QStringLiteral("Headers")},
        {QStringLiteral("txtMain"), QStringLiteral("Page")},
        {QStringLiteral("cmdBar"), QStringLiteral("Bar between page and note")},
        {QStringLiteral("txtNote"), QStringLiteral("Enter note here")},
    };
    QTRY_COMPARE(focusName(), TabOrder.first());
    for (int i = 0; i < TabOrder.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(names.contains(focus->objectName()), qPrintable(focus->objectName()));
        QCOMPARE(spokenName(focus), names.value(focus->objectName()));
        press(Qt::Key_Tab);
    }
    QCOMPARE(focusName(), TabOrder.first());
}

void KeyboardTest::findTextLeavesTheFocusOnTheMovingControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("navigator's next button")
        << QStringLiteral("datMainNext") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("scroll bar arrow key")
        << QStringLiteral("hsbMain") << int(Qt::Key_Right) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+Page Down in the find box")
        << QStringLiteral("txtFind") << int(Qt::Key_PageDown) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Page Down on the Query button")
        << QStringLiteral("cmdQuery_0") << int(Qt::Key_PageDown) << int(Qt::ControlModifier);
}

// Every section holds "Section": each move lands on a hit of the find text.
void KeyboardTest::findTextLeavesTheFocusOnTheMovingControl()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QTRY_COMPARE(focusName(), TabOrder.first());
    type(QStringLiteral("Section"));
    tabTo(control);
    TextBox* page = test::txtMain(m_window);
    for (qint64 section = 2; section <= 3; ++section) {
        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(currentSection(m_window), section);
        QCOMPARE(focusName(), control);
        QCOMPARE(page->SelText(), QStringLiteral("Section"));
        QCOMPARE(page->SelStart(), int(page->text().indexOf(QLatin1String("Section"))));
        QVERIFY(selectionPixels(page) > 0);
    }
}

// Find's buttons, Enter in the find box and the query give the page the
// focus, with the hit selected.
void KeyboardTest::findAndQueryGiveThePageTheFocus()
{
    QTRY_COMPARE(focusName(), TabOrder.first());
    type(QStringLiteral("mercy"));
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtMain"));
    tabTo(QStringLiteral("cmdFind_0"));
    press(Qt::Key_Space);
    QCOMPARE(focusName(), QStringLiteral("txtMain"));
    QCOMPARE(test::txtMain(m_window)->SelText().toLower(), QStringLiteral("mercy"));
    QVERIFY(selectionPixels(test::txtMain(m_window)) > 0);
}

// With query results shown, the scroll bar and the go-to list refuse; the
// focus stays on the control and the list shows the page's section again.
void KeyboardTest::refusalsInQueryResultsKeepFocusAndList()
{
    QTRY_COMPARE(focusName(), TabOrder.first());
    m_window->flags().QueryActive = true;
    m_window->datMain().setRecordSource(
        QStringLiteral("SELECT * FROM tblMain WHERE ID IN (6, 9, 12) ORDER BY ID"));
    m_window->datMain().Refresh();
    QCOMPARE(currentSection(m_window), 6);
    m_fixture.dialogs().clear();

    tabTo(QStringLiteral("hsbMain"));
    press(Qt::Key_Right);
    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    QCOMPARE(focusName(), QStringLiteral("hsbMain"));
    press(Qt::Key_Space);
    QVERIFY(!test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));
    QCOMPARE(currentSection(m_window), 6);

    tabTo(QStringLiteral("cmbGoto"));
    press(Qt::Key_Down);
    QCOMPARE(m_fixture.dialogs().messages.size(), 2);
    QCOMPARE(focusName(), QStringLiteral("cmbGoto"));
    QCOMPARE(test::cmbGoto(m_window)->currentText().trimmed(), QStringLiteral("VI"));
    QCOMPARE(currentSection(m_window), 6);
}

void KeyboardTest::closingAWindowGivesTheFocusBack_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opened");
    QTest::newRow("options from UnQuery")
        << QStringLiteral("cmdQuery_1") << (Qt::CTRL | Qt::Key_O).toCombined()
        << QStringLiteral("frmOptions");
    QTest::newRow("go to page from the scroll bar")
        << QStringLiteral("hsbMain") << int(Qt::Key_F5) << QStringLiteral("frmGoto");
    QTest::newRow("text window from the navigator")
        << QStringLiteral("datMainNext") << (Qt::CTRL | Qt::Key_N).toCombined()
        << QStringLiteral("frmTempWindow");
    QTest::newRow("headers index from Headers")
        << QStringLiteral("cmdGoTo") << (Qt::CTRL | Qt::Key_H).toCombined()
        << QStringLiteral("frmHeaders");
    QTest::newRow("note search from the page")
        << QStringLiteral("txtMain") << (Qt::CTRL | Qt::Key_Y).toCombined()
        << QStringLiteral("frmNoteSearch");
}

// Nobody activates the main window here: the program gives the focus back
// itself, to the control that had it, and Tab goes on from there.
void KeyboardTest::closingAWindowGivesTheFocusBack()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, opened);
    QTRY_COMPARE(focusName(), TabOrder.first());
    tabTo(control);
    const QKeyCombination combination = QKeyCombination::fromCombined(key);
    press(combination.key(), combination.keyboardModifiers());
    QTRY_VERIFY(OpenWindow(opened));
    QWidget* window = OpenWindow(opened);
    QVERIFY(WaitForActiveWindow(window));
    press(Qt::Key_Escape);
    QTRY_VERIFY(!OpenWindow(opened));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_window));
    QTRY_COMPARE(focusName(), control);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), TabOrder.at((TabOrder.indexOf(control) + 1) % TabOrder.size()));
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
