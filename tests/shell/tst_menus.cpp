/*
 * Starts the main window over a book of generated rows and drives it with keys, clicks and
 * triggered menu entries, then compares what a reader would notice. Most tests go the same way:
 * start() opens the window through the shared fixture, the test acts, and the result is read from
 * the menu entries, the current record, the settings or the other open windows. Where side effects
 * matter, watchPages() has to be called after start() and before the key, because it empties the
 * record that seenEffects() later turns into a list of phrases. Cases with several inputs take
 * their rows from the function of the same name ending in _data. cleanup() takes the window down
 * after each row, so no test can build on the state left by another.
 */
#include "book/records/RecordSet.h"
#include "common/Titles.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsStore.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmMain.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace orisande;
using orisande::test::MainWindowFixture;

namespace {

// One match stands for one section in the page text, so the number of matches is the number of
// sections shown. The digits and the full stop are both needed: "Section 7." counts, while a Roman
// "Section VII" does not.
const QRegularExpression SectionOnThePage(QStringLiteral("Section \\d+\\."));

} // namespace

// Qt Test finds the tests through the private slots, so a new test has to be declared in that
// section to run at all. The helpers stand under plain "private" and are therefore not taken for
// tests.
class MenusTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, ahead of the first test and so ahead of the first main window.
    void initTestCase() { test::PrepareTestEnvironment(); }
    // Qt Test calls this after each data row and also after a failed one, since a failing QVERIFY
    // merely returns from the test function. A test therefore needs no teardown code of its own.
    void cleanup() { m_fixture.tearDown(); }

    // The object name serves as the row's tag too, so a failure names the entry at once. A caption
    // of "-" stands for a separator, and an empty shortcut means that the entry must have none.
    void menuTree_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("visible");
        // The defaults describe the common entry, one that is visible and has no shortcut. The
        // text is read as Latin-1, so a caption with characters outside it would need another
        // conversion.
        const auto entry = [](const char* name, const char* caption, const char* shortcut = "",
                              bool visible = true) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption)
                                << QString::fromLatin1(shortcut) << visible;
        };
        entry("mnuMain_0", "&File");
        entry("mnuMain_1", "&Edit");
        entry("mnuMain_2", "&View");
        entry("mnuMain_3", "&Tools");
        entry("mnuMain_4", "&BookMark");
        entry("mnuMain_5", "&Help");
        entry("mnuFile_0", "&Print", "Ctrl+P");
        entry("mnuFile_1", "-");
        entry("mnuFile_2", "&Export to Text File", "Ctrl+T");
        entry("mnuFile_3", "-");
        entry("mnuFile_4", "E&xit", "Ctrl+X");
        // The index in the name is not the place in the menu: this entry stands second in File
        // although its number is 5. The sequence is compared in entriesStandInTheirOrder().
        entry("mnuFile_5", "Print Pre&view...");
        entry("mnuEdit_0", "&Copy", "Ctrl+C");
        entry("mnuEdit_1", "Copy with &Reference", "Ctrl+Shift+C");
        entry("mnuView_0", "&This text in new window...", "Ctrl+N");
        entry("mnuView_1", "&Headers Index...", "Ctrl+H");
        entry("mnuView_2", "&Note Window");
        entry("mnuView_3", "-");
        entry("mnuView_4", "&Sections per page");
        entry("mnuView_5", "&Font Size");
        entry("mnuView_6", "-");
        entry("mnuView_7", "&Back", "Alt+Left");
        entry("mnuView_8", "For&ward", "Alt+Right");
        entry("mnuView_9", "H&istory...");
        // With n = 3 this gives the row mnuPara_3 with the caption "3" and the shortcut Shift+F3.
        for (int n = 1; n <= 9; ++n) {
            const QByteArray name = "mnuPara_" + QByteArray::number(n);
            const QByteArray key = "Shift+F" + QByteArray::number(n);
            // The byte arrays live until the end of the statement or the loop body, and entry()
            // copies their text into QStrings, so no row keeps a pointer into them.
            entry(name.constData(), QByteArray::number(n).constData(), key.constData());
        }
        // The tenth entry breaks the pattern of the loop: its key is Shift+F11, and Shift+F10 must
        // choose nothing, as shortcutsDoTheirCommands() checks.
        entry("mnuPara_10", "10", "Shift+F11");
        entry("mnuFont_0", "&Small");
        entry("mnuFont_1", "&Medium");
        entry("mnuFont_2", "&Large");
        entry("mnuFont_3", "&Extra Large");
        entry("mnuFont_4", "&Really too large");
        // This array begins at 1; arraysWithoutEntryZero() checks that there is no mnuTools_0.
        entry("mnuTools_1", "&Options...", "Ctrl+O");
        entry("mnuTools_2", "-");
        entry("mnuTools_3", "&Find Your Note...", "Ctrl+Y");
        entry("mnuTools_4", "&Goto Page...", "F5");
        entry("mnuTools_5", "-");
        entry("mnuTools_6", "&Feast Preparation Wizard...");
        entry("mnuTools_7", "Find &All...", "Ctrl+Shift+F");
        entry("mnuTools_8", "-");
        entry("mnuTools_9", "All &Notes...");
        entry("mnuBookMark_0", "&Add Bookmark", "Ctrl+A");
        entry("mnuBookMark_1", "&Edit/Remove BookMarks");
        entry("mnuBookMark_2", "-");
        // Nine places for bookmarks exist from the start, hidden and without text. Slot 0 of the
        // bookmark settings belongs to position 3, so slot i shows as mnuBookMark_(i + 3), and
        // CreateMenu() fills them in.
        for (int p = 3; p <= 11; ++p) {
            const QByteArray name = "mnuBookMark_" + QByteArray::number(p);
            entry(name.constData(), "", "", false);
        }
        entry("mnuHelp_0", "", "", false);
        entry("mnuHelp_1", "-");
        entry("mnuHelp_2", "&About...");
    }
    // Each row looks at one entry in a newly started window, before any command has run, so the
    // table describes the menus as they are with the fixture's settings.
    void menuTree()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(bool, visible);
        frmMain* window = start();
        QAction* action = test::menuEntry(window, name);
        QVERIFY(action);
        QCOMPARE(action->objectName(), name);
        // For a separator the row's "-" is a mark and not a text to compare, so only its kind is
        // checked here; shortcut and visibility are still compared below.
        if (caption == QLatin1String("-")) {
            QVERIFY(action->isSeparator());
        } else {
            QVERIFY(!action->isSeparator());
            QCOMPARE(action->text(), caption);
        }
        // An empty string gives an empty key sequence, so an entry that gained an unexpected
        // shortcut fails here as well.
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        QCOMPARE(action->isVisible(), visible);
        // The entry sits in its array's menu at the place of its index.
        const QString array = name.section(QLatin1Char('_'), 0, 0);
        // The part before the underscore names the menu: "mnuFile_5" gives "mnuFile". The mnuMain
        // entries are the titles of the menu bar and are left out of the lookup.
        if (array != QLatin1String("mnuMain")) {
            auto* menu = window->findChild<QMenu*>(array);
            QVERIFY(menu);
            // This proves membership; the sequence of the entries inside a menu is the business of
            // entriesStandInTheirOrder().
            QVERIFY(menu->actions().contains(action));
        }
    }

    // Each list holds the complete menu, separators included, since the test compares it as a
    // whole. An entry added to one of these menus has to be added here at its place.
    void entriesStandInTheirOrder_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("File: Print Preview right after Print")
            << QStringLiteral("mnuFile")
            << QStringList{QStringLiteral("mnuFile_0"), QStringLiteral("mnuFile_5"),
                           QStringLiteral("mnuFile_1"), QStringLiteral("mnuFile_2"),
                           QStringLiteral("mnuFile_3"), QStringLiteral("mnuFile_4")};
        QTest::newRow("Tools: Find All, then All Notes last")
            << QStringLiteral("mnuTools")
            << QStringList{QStringLiteral("mnuTools_1"), QStringLiteral("mnuTools_2"),
                           QStringLiteral("mnuTools_3"), QStringLiteral("mnuTools_4"),
                           QStringLiteral("mnuTools_5"), QStringLiteral("mnuTools_6"),
                           QStringLiteral("mnuTools_7"), QStringLiteral("mnuTools_8"),
                           QStringLiteral("mnuTools_9")};
        QTest::newRow("View: Back, Forward and History after Font Size")
            << QStringLiteral("mnuView")
            << QStringList{QStringLiteral("mnuView_0"), QStringLiteral("mnuView_1"),
                           QStringLiteral("mnuView_2"), QStringLiteral("mnuView_3"),
                           QStringLiteral("mnuView_4"), QStringLiteral("mnuView_5"),
                           QStringLiteral("mnuView_6"), QStringLiteral("mnuView_7"),
                           QStringLiteral("mnuView_8"), QStringLiteral("mnuView_9")};
        QTest::newRow("Edit: Copy with Reference after Copy")
            << QStringLiteral("mnuEdit")
            << QStringList{QStringLiteral("mnuEdit_0"), QStringLiteral("mnuEdit_1")};
    }
    // Two things are checked on one pass over the menu: the object names in their order, and the
    // access keys, which must not clash for the one entry picked out below.
    void entriesStandInTheirOrder()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, order);
        frmMain* window = start();
        auto* shown = window->findChild<QMenu*>(menu);
        QVERIFY(shown);
        QStringList names;
        QList<QChar> keys;
        for (const QAction* action : shown->actions()) {
            names << action->objectName();
            // The letter after the ampersand is the access key, taken in lower case because Alt+V
            // and Alt+v are the same key to the reader: "Print Pre&view..." gives "v". Entries
            // without an ampersand, or with one as their last character, add nothing.
            const qsizetype amp = action->text().indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < action->text().size())
                keys << action->text().at(amp + 1).toLower();
        }
        // The added entry's access key is its own in its menu (File's is
        // second, the others' last).
        const QString& added =
            order.constFirst() == QLatin1String("mnuFile_0") ? order.at(1) : order.constLast();
        // Only this entry's key has to be unique. A check over the whole menu would fail in Tools,
        // where "&Find Your Note..." and "&Feast Preparation Wizard..." share the letter F.
        const QString caption = test::menuEntry(window, added)->text();
        const QChar key = caption.at(caption.indexOf(QLatin1Char('&')) + 1).toLower();
        // The entry's own key is in the list too, so a count of 1 means that no other entry uses
        // it, and 0 would mean that the entry is not in this menu.
        QCOMPARE(keys.count(key), 1);
        QCOMPARE(names, order);
    }

    // Asking for an index outside an array has to give null and not a neighbouring entry. The
    // paragraph array runs from 1 to 10, so it is tried on both sides.
    void arraysWithoutEntryZero()
    {
        frmMain* window = start();
        QVERIFY(!test::menuEntry(window, QStringLiteral("mnuTools_0")));
        QVERIFY(!test::menuEntry(window, QStringLiteral("mnuPara_0")));
        QVERIFY(!test::menuEntry(window, QStringLiteral("mnuPara_11")));
    }

    // The expected effects are written in the phrases of seenEffects(); a change of wording there
    // has to be made here too. An empty list means that the key must do nothing noticeable.
    void shortcutsDoTheirCommands_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("effects");
        // Keys and modifiers travel as plain integers in the table and are turned back into
        // Qt::KeyboardModifiers just before the key is pressed.
        const int shift = int(Qt::ShiftModifier);
        const int ctrl = int(Qt::ControlModifier);
        const auto window = [](const char* name) {
            return QStringList{QStringLiteral("window ") + QLatin1String(name)};
        };
        for (int n = 1; n <= 9; ++n) {
            // Qt numbers the function keys in sequence, so Key_F1 + n - 1 is the key wanted: n = 3
            // gives Key_F3 and a page of 3 sections.
            QTest::addRow("Shift+F%d shows %d sections a page", n, n)
                << int(Qt::Key_F1) + n - 1 << shift
                << QStringList{QStringLiteral("page of %1 sections").arg(n)};
        }
        QTest::newRow("Shift+F10 chooses nothing") << int(Qt::Key_F10) << shift << QStringList{};
        QTest::newRow("Shift+F11 shows 10 sections a page")
            << int(Qt::Key_F11) << shift << QStringList{QStringLiteral("page of 10 sections")};
        QTest::newRow("Ctrl+P prints")
            << int(Qt::Key_P) << ctrl << QStringList{QStringLiteral("print dialog")};
        QTest::newRow("Ctrl+T exports")
            << int(Qt::Key_T) << ctrl << QStringList{QStringLiteral("save dialog Save text (All)")};
        QTest::newRow("Ctrl+N text window") << int(Qt::Key_N) << ctrl << window("frmTempWindow");
        QTest::newRow("Ctrl+H headers") << int(Qt::Key_H) << ctrl << window("frmHeaders");
        QTest::newRow("Ctrl+O options") << int(Qt::Key_O) << ctrl << window("frmOptions");
        // Here the note pane is already on show, so the search window is the single effect. The
        // case with the pane hidden has its own test, ctrlYShowsThePaneFirst().
        QTest::newRow("Ctrl+Y note search with the pane shown")
            << int(Qt::Key_Y) << ctrl << window("frmNoteSearch");
        QTest::newRow("F5 go to page")
            << int(Qt::Key_F5) << int(Qt::NoModifier) << window("frmGoto");
        QTest::newRow("Ctrl+A add bookmark") << int(Qt::Key_A) << ctrl << window("frmAddBookMark");
        QTest::newRow("Ctrl+C copies, with nothing selected")
            << int(Qt::Key_C) << ctrl
            << QStringList{QStringLiteral("message Please highlight some text first")};
    }
    // The whole list is compared, so the test fails both when the command does nothing and when
    // the key sets off something in addition.
    void shortcutsDoTheirCommands()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, effects);
        frmMain* window = start();
        // Connected after the start, so pages composed while the window was opening are not taken
        // for the work of the key.
        watchPages(window);
        // The window opens with the focus in the find box, which keeps editing keys such as Ctrl+A
        // and Ctrl+C for itself. From the page text they reach the menu.
        QVERIFY(test::clickInto(test::txtMain(window)));
        test::press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(seenEffects(), effects);
    }

    // The search for notes needs the note pane, so Ctrl+Y has to switch the pane on before it
    // opens its window. Setting, pane and check mark are compared together because they must not
    // drift apart.
    void ctrlYShowsThePaneFirst()
    {
        m_fixture.prepare(MainWindowFixture::SimpleRows(5));
        // Set between prepare() and show(), so that the window already opens without the pane;
        // start() would leave no room for this.
        m_fixture.settings().Settings.ViewNote = false;
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        QVERIFY(!test::txtNote(window)->isVisible());
        // The focus arrives through the event loop, so the test waits for it before pressing a key
        // that needs a focused widget.
        QTRY_COMPARE(test::focusName(), QStringLiteral("txtFind"));
        test::press(Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(m_fixture.settings().Settings.ViewNote);
        QVERIFY(test::txtNote(window)->isVisible());
        QVERIFY(MenuChecked(test::menuEntry(window, QStringLiteral("mnuView_2"))));
        QCOMPARE(test::OtherOpenWindows(), QStringList{QStringLiteral("frmNoteSearch")});
    }

    // The controls differ in how they treat keys: text boxes, a combo box, a scroll bar and
    // buttons. F5 must get past each of them.
    void f5OpensGotoPageFromAnywhere_data()
    {
        QTest::addColumn<QString>("control");
        for (const char* name : {"txtMain", "txtNote", "txtFind", "cmbGoto", "hsbMain",
                                 "cmdQuery_0", "cmdFind_2", "cmdGoTo"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void f5OpensGotoPageFromAnywhere()
    {
        QFETCH(QString, control);
        frmMain* window = start();
        // The control is reached with the Tab key as a reader would, so a control that dropped out
        // of the tab order fails here.
        QVERIFY(test::tabTo(window, control));
        test::press(Qt::Key_F5);
        QTRY_VERIFY(window->findChild<QDialog*>(QStringLiteral("frmGoto")));
        QVERIFY(window->findChild<QDialog*>(QStringLiteral("frmGoto"))->isVisible());
    }

    // These are the two boxes that accept typing, and they are of different classes, a TextBox and
    // a QLineEdit, so the rule that they keep their editing keys has to be tried on both.
    void editingKeysActInTheNoteAndFindBoxes_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("note box") << QStringLiteral("txtNote");
        QTest::newRow("find box") << QStringLiteral("txtFind");
    }
    // Ctrl+A, Ctrl+C and Ctrl+X are menu shortcuts as well: add a bookmark, copy from the page,
    // and exit. While one of these boxes has the focus they must edit its text, and the menu must
    // stay silent.
    void editingKeysActInTheNoteAndFindBoxes()
    {
        QFETCH(QString, control);
        frmMain* window = start();
        auto* box = window->findChild<QWidget*>(control);
        QVERIFY(box);
        // The two classes have no common text function, so the box is asked by its real type.
        // Whatever is not a TextBox is taken to be a QLineEdit, which a new row in the table has
        // to respect.
        const auto textOf = [box] {
            if (auto* note = qobject_cast<TextBox*>(box))
                return note->text();
            return qobject_cast<QLineEdit*>(box)->text();
        };
        watchPages(window);
        // Counts the closing of the main window, which is what Ctrl+X would cause if it reached
        // the menu's Exit.
        QSignalSpy unloaded(window, &frmMain::unloaded);
        // Shift+Tab from the find box, where the window opens, reaches the note.
        QVERIFY(test::tabTo(window, control, test::TabWay::Backward));
        test::type(QStringLiteral("grace and mercy"));
        test::press(Qt::Key_A, Qt::ControlModifier); // select all
        test::press(Qt::Key_C, Qt::ControlModifier); // copy
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("grace and mercy"));
        test::press(Qt::Key_X, Qt::ControlModifier); // cut, not Exit
        QCOMPARE(textOf(), QString());
        test::press(Qt::Key_V, Qt::ControlModifier); // paste
        // Pasted twice so that the undo that follows can show its reach: it must take back the
        // second paste and leave the first.
        test::press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(textOf(), QStringLiteral("grace and mercygrace and mercy"));
        test::press(Qt::Key_Z, Qt::ControlModifier); // undo
        QCOMPARE(textOf(), QStringLiteral("grace and mercy"));
        QCOMPARE(seenEffects(), QStringList{}); // none of them reached the menu
        QCOMPARE(unloaded.count(), 0);
        QVERIFY(window->isVisible());

        // The menu's own keys still act from there.
        QCOMPARE(QApplication::focusWidget(), box);
        // Neither key edits text, so the box lets both through. The page comes first in the
        // expected list because seenEffects() puts pages ahead of windows.
        test::press(Qt::Key_F11, Qt::ShiftModifier);
        test::press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(seenEffects(), (QStringList{QStringLiteral("page of 10 sections"),
                                             QStringLiteral("window frmNoteSearch")}));
    }

    // Some letters are claimed by both a menu title and a button. F and H must go to the menu; N
    // and U belong to no title and must still press their button.
    void menuTitlesKeepTheirAccessKeys_data()
    {
        // From section II, with "Section 7." to look for: "&First" and
        // "&Next" would both go to section VII, "&UnQuery" to section I.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");        // opened, or empty
        QTest::addColumn<int>("section");         // current once the key has acted
        QTest::addColumn<QStringList>("pressed"); // the buttons the key pressed
        // The section stays at 2 in the menu rows, which shows that the button with the same
        // letter did not act behind the opened menu.
        QTest::newRow("Alt+F opens File, not First")
            << int(Qt::Key_F) << QStringLiteral("mnuFile") << 2 << QStringList{};
        QTest::newRow("Alt+H opens Help, not Headers")
            << int(Qt::Key_H) << QStringLiteral("mnuHelp") << 2 << QStringList{};
        QTest::newRow("Alt+N presses Next")
            << int(Qt::Key_N) << QString() << 7 << QStringList{QStringLiteral("cmdFind_0")};
        QTest::newRow("Alt+U presses UnQuery")
            << int(Qt::Key_U) << QString() << 1 << QStringList{QStringLiteral("cmdQuery_1")};
    }
    void menuTitlesKeepTheirAccessKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, menu);
        QFETCH(int, section);
        QFETCH(QStringList, pressed);
        frmMain* window = start();
        // Section II is chosen so that the outcomes can be told apart: no button gives 2, "&Next"
        // gives 7 and "&UnQuery" gives 1.
        QVERIFY(window->datMain().FindFirst(SectionCriteria(2)));
        test::txtFind(window)->setText(QStringLiteral("Section 7."));
        QVERIFY(test::clickInto(test::txtMain(window)));
        // A button that takes its access key is pressed at once (and clicked
        // a moment later): it says so before the key returns.
        QStringList seen;
        // The context object of the connections below. It is declared after the list and so
        // destroyed before it, which ends the connections while the list they write to still
        // exists.
        QObject noting;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            connect(button, &QAbstractButton::pressed, &noting,
                    [&seen, button] { seen << button->objectName(); });
        }
        test::press(key, Qt::AltModifier);
        if (!menu.isEmpty()) {
            auto* popup = window->findChild<QMenu*>(menu);
            // Opening the menu and pressing a button are alternatives, so the list of pressed
            // buttons has to be empty while the popup is up. The popup is then closed before the
            // window is looked at further.
            QTRY_VERIFY(popup->isVisible());
            QCOMPARE(seen, QStringList{});
            popup->close();
        }
        // The click follows the press after a short delay, so the section is waited for and not
        // read at once.
        QTRY_COMPARE(currentSection(window), section);
        QCOMPARE(seen, pressed);
        QCOMPARE(test::OtherOpenWindows(), QStringList{});
        QVERIFY(m_fixture.dialogs().messages.isEmpty());
        // The buttons keep their captions with the marked letter.
        QCOMPARE(test::cmdFind(window, 2)->text(), QStringLiteral("&First"));
        QCOMPARE(test::cmdGoTo(window)->text(), QStringLiteral("&Headers"));
    }

    // The limit lies between one and two selected characters, and a row stands on each side of it.
    // Positions count from 0, so start 3 with length 2 takes the fourth and fifth characters,
    // "Se".
    void copyNeedsTwoCharacters_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("copied"); // empty: refused
        QTest::newRow("nothing selected") << 0 << 0 << QString();
        QTest::newRow("one character") << 3 << 1 << QString();
        QTest::newRow("two characters") << 3 << 2 << QStringLiteral("Se");
        // Zero length together with an expected text marks a place that is looked up at run time.
        // The expected text has 8 characters, four for the two line breaks and four for "II. ",
        // and that becomes the length.
        QTest::newRow("across the line breaks") << 0 << 0 << QStringLiteral("\r\n\r\nII. ");
    }
    void copyNeedsTwoCharacters()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, copied);
        m_fixture.prepare(MainWindowFixture::SimpleRows(5));
        // With two sections a page, the heading of section II stands on the first page, where the
        // line break row looks for it.
        m_fixture.settings().Settings.ParagraphsPerPage = 2;
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        TextBox* page = test::txtMain(window);
        if (length == 0 && !copied.isEmpty()) {
            start = int(page->text().indexOf(QStringLiteral("\r\n\r\nII.")));
            length = int(copied.size());
        }
        // A known text put there beforehand makes a refusal visible: after it the clipboard must
        // still say "before".
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QVERIFY(test::clickInto(page));
        page->setSelStart(start);
        page->setSelLength(length);
        test::press(Qt::Key_C, Qt::ControlModifier);
        const auto& messages = m_fixture.dialogs().messages;
        if (copied.isEmpty()) {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages[0].text, QStringLiteral("Please highlight some text first"));
            QCOMPARE(messages[0].title, ProductTitle);
            QCOMPARE(messages[0].icon, MessageIcon::Information);
            QCOMPARE(messages[0].buttons, MessageButtons::Ok);
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        } else {
            QVERIFY(messages.isEmpty());
            QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        }
    }

    // Exit has to write the settings file on its way out. The changed font size is held in memory
    // until then, and finding it in the file proves the saving.
    void exitSavesTheSettingsAndEnds()
    {
        frmMain* window = start();
        QSignalSpy unloaded(window, &frmMain::unloaded);
        m_fixture.settings().Settings.FontSize = 24;
        QVERIFY(test::clickInto(test::txtMain(window))); // Ctrl+X in the find box cuts
        test::press(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(unloaded.count(), 1);
        // The window goes away only after the event loop has run, so its end is waited for, while
        // the unloaded signal has come by the time the key returns.
        QTRY_VERIFY(!test::MainWindowExists());
        // A store opened anew on the same path reads what was written, not the values still held
        // by the fixture.
        QCOMPARE(SettingsStore(m_fixture.settingsPath()).value(QStringLiteral("FontSize"), {}),
                 QStringLiteral("24"));
    }

    // The bookmark table is three parallel arrays, where one index holds the text, section and ID
    // of one bookmark. Changing them is followed by CreateMenu(), which brings the entries into
    // line with the table.
    void bookmarkEntriesFollowTheTable()
    {
        frmMain* window = start();
        m_fixture.settings().BookMarkText[0] = QStringLiteral("Light & unity");
        m_fixture.settings().BookMarkSection[0] = QStringLiteral("XII");
        m_fixture.settings().BookMarkID[0] = QStringLiteral("12");
        m_fixture.settings().BookMarkText[1] = QStringLiteral("Mercy");
        m_fixture.settings().BookMarkSection[1] = QStringLiteral("IV");
        // The spaces are deliberate: an identifier with blanks around it must still lead to
        // section 4 when the entry is chosen.
        m_fixture.settings().BookMarkID[1] = QStringLiteral(" 4 ");
        window->CreateMenu();
        QAction* first = test::menuEntry(window, QStringLiteral("mnuBookMark_3"));
        QAction* second = test::menuEntry(window, QStringLiteral("mnuBookMark_4"));
        QVERIFY(first->isVisible());
        // The ampersand of the description is doubled, because a single one in an action's text
        // would mark an access key and vanish from view.
        QCOMPARE(first->text(), QStringLiteral("XII Light && unity"));
        QCOMPARE(second->text(), QStringLiteral("IV Mercy"));
        for (int p = 5; p <= 11; ++p) {
            QAction* entry = test::menuEntry(window, QStringLiteral("mnuBookMark_%1").arg(p));
            QVERIFY(!entry->isVisible());
            QVERIFY(entry->text().isEmpty());
        }

        second->trigger();
        QCOMPARE(window->datMain().field(QStringLiteral("ID")).toInt(), 4);
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("Orisande - Section IV  ")));
        first->trigger();
        QCOMPARE(window->datMain().field(QStringLiteral("ID")).toInt(), 12);

        // Removing a bookmark hides its entry again.
        m_fixture.settings().BookMarkText[0].clear();
        m_fixture.settings().BookMarkText[1].clear();
        window->CreateMenu();
        QVERIFY(!first->isVisible());
        QVERIFY(first->text().isEmpty());
    }

    void bookmarkEntriesCountOnlyLongerDescriptions()
    {
        frmMain* window = start();
        // Slots 0 and 2 are described, slot 1 is free: two described slots
        // show the positions 3 to 5, and the free one stays out of sight.
        m_fixture.settings().BookMarkText[0] = QStringLiteral("first");
        m_fixture.settings().BookMarkSection[0] = QStringLiteral("I");
        m_fixture.settings().BookMarkID[0] = QStringLiteral("1");
        m_fixture.settings().BookMarkText[2] = QStringLiteral("third");
        m_fixture.settings().BookMarkSection[2] = QStringLiteral("III");
        m_fixture.settings().BookMarkID[2] = QStringLiteral("3");
        window->CreateMenu();
        QVERIFY(test::menuEntry(window, QStringLiteral("mnuBookMark_3"))->isVisible());
        QVERIFY(!test::menuEntry(window, QStringLiteral("mnuBookMark_4"))->isVisible());
        // The third slot keeps its own position, 2 + 3 = 5, and does not move up into the gap left
        // by the free slot.
        QCOMPARE(test::menuEntry(window, QStringLiteral("mnuBookMark_5"))->text(),
                 QStringLiteral("III third"));
        QVERIFY(test::menuEntry(window, QStringLiteral("mnuBookMark_5"))->isVisible());
    }

    // An entry may show although its ID is unusable, and choosing it must then leave the reader on
    // the same section, with no page composed and no message.
    void bookmarkWithoutIdentifierDoesNothing()
    {
        frmMain* window = start();
        window->datMain().FindFirst(QStringLiteral("ID = 3"));
        // Created after the move to section 3, so the page shown by that move is not counted.
        QSignalSpy pages(window, &frmMain::pageShown);
        m_fixture.settings().BookMarkText[0] = QStringLiteral("no number");
        m_fixture.settings().BookMarkID[0] = QString();
        window->CreateMenu();
        test::menuEntry(window, QStringLiteral("mnuBookMark_3"))->trigger();
        // Put into a search as it stands, this would read "ID = 3 OR 1 = 1" and match every row.
        // It must be treated like a missing number.
        m_fixture.settings().BookMarkID[0] = QStringLiteral("3 OR 1 = 1");
        test::menuEntry(window, QStringLiteral("mnuBookMark_3"))->trigger();
        QCOMPARE(pages.count(), 0);
        QCOMPARE(window->datMain().field(QStringLiteral("ID")).toInt(), 3);
        QVERIFY(m_fixture.dialogs().messages.isEmpty());
    }

    void aboutBoxClosesWhenTheMainWindowIsActivated()
    {
        frmMain* window = start();
        test::menuEntry(window, QStringLiteral("mnuHelp_2"))->trigger();
        // A QPointer turns null when its object is deleted, so "!about" in the waits below means
        // that the box is gone and not merely hidden.
        QPointer<frmAbout> about = window->findChild<frmAbout*>();
        QVERIFY(about);
        QVERIFY(test::WaitForActiveWindow(about));
        QCOMPARE(about->windowTitle(), QStringLiteral("About..."));
        QCOMPARE(about->lblTitle()->text(), QStringLiteral("Orisande: Study Tool"));
        QCOMPARE(about->lblTitle()->font().pointSizeF(), 15.75);
        QVERIFY(!about->lblTitle()->font().bold());
        // QFontInfo tells which font is really drawn, so a substitute chosen for a missing font
        // fails here even if the requested name is right.
        QCOMPARE(QFontInfo(about->lblTitle()->font()).family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(about->cmdClose()->text(), QStringLiteral("&Close"));
        const QSize screen = ScreenTwips(about);
        // Centred across the screen: a box 5000 twips wide on a screen of 15000 belongs at (15000
        // - 5000) / 2 = 5000. One twip either way is allowed for rounding.
        QVERIFY(qAbs(TwipsLeft(about) - (screen.width() - TwipsWidth(about)) / 2) <= 1);
        // A modal box would block the main window, and the activation that follows could then not
        // close it.
        QVERIFY(!about->isModal());

        window->activateWindow();
        QTRY_VERIFY(!about);

        // Opening it a second time shows that the first closing left nothing behind that keeps a
        // new box from appearing.
        test::menuEntry(window, QStringLiteral("mnuHelp_2"))->trigger();
        QPointer<frmAbout> again = window->findChild<frmAbout*>();
        QVERIFY(again);
        QVERIFY(test::WaitForActiveWindow(again));
        QVERIFY(again->isVisible());
    }

    // Two ways out of the box, by key and by button. Each needs the box to be active first, since
    // Esc goes to the window that has the keyboard.
    void aboutBoxClosesOnEscAndOnClose()
    {
        frmMain* window = start();
        test::menuEntry(window, QStringLiteral("mnuHelp_2"))->trigger();
        QPointer<frmAbout> about = window->findChild<frmAbout*>();
        QVERIFY(test::WaitForActiveWindow(about));
        test::press(Qt::Key_Escape);
        QTRY_VERIFY(!about);

        test::menuEntry(window, QStringLiteral("mnuHelp_2"))->trigger();
        about = window->findChild<frmAbout*>();
        QVERIFY(test::WaitForActiveWindow(about));
        QTest::mouseClick(about->cmdClose(), Qt::LeftButton);
        QTRY_VERIFY(!about);
    }

    // The box closes when the main window becomes active. Losing the activation to a modal dialog
    // is a different case, and the box must still be there afterwards.
    void aboutBoxStaysOverAModalWait()
    {
        frmMain* window = start();
        test::menuEntry(window, QStringLiteral("mnuHelp_2"))->trigger();
        QPointer<frmAbout> about = window->findChild<frmAbout*>();
        QVERIFY(test::WaitForActiveWindow(about));
        // A message box of the program is modal: it is no other window.
        QDialog modal(about);
        modal.setObjectName(QStringLiteral("modalWait"));
        modal.setModal(true);
        modal.show();
        QVERIFY(test::WaitForActiveWindow(&modal));
        modal.close();
        about->activateWindow(); // where a desktop gives the activation back
        QVERIFY(test::WaitForActiveWindow(about));
        QVERIFY(about);
        QVERIFY(about->isVisible());
    }

private:
    // A missing or unreadable number gives 0, which is none of the section numbers these tests
    // expect.
    static int currentSection(frmMain* window)
    {
        return window->datMain().field(QStringLiteral("ID")).toInt();
    }

    // Notes every page the window composes from now on.
    void watchPages(frmMain* window)
    {
        // Dialog calls and pages from before are dropped together, since seenEffects() reports
        // both as one list.
        m_fixture.dialogs().clear();
        m_pages.clear();
        // The connection lasts as long as the window. Calling this twice for the same window would
        // note each page twice.
        connect(window, &frmMain::pageShown, this, [this, window] {
            const qsizetype sections = test::txtMain(window)->text().count(SectionOnThePage);
            m_pages << QStringLiteral("page of %1 sections").arg(sections);
        });
    }

    // What the reader has seen the commands do since watchPages(): the pages
    // composed, the print and save dialogs and the messages asked for, and
    // the program's windows now open.
    QStringList seenEffects() const
    {
        // The list is grouped by kind and not by time: pages, print dialogs, save dialogs,
        // messages, then windows. Expected lists have to follow this order, whatever happened
        // first.
        QStringList seen = m_pages;
        const test::ScriptedDialogs& dialogs = m_fixture.dialogs();
        for (int i = 0; i < dialogs.printRequests; ++i)
            seen << QStringLiteral("print dialog");
        for (const SaveFileOptions& request : dialogs.saveFileRequests)
            seen << QStringLiteral("save dialog ") + request.title;
        for (const QString& text : dialogs.messageTexts())
            seen << QStringLiteral("message ") + text;
        // Taken from the windows open at this moment, so one that was opened and closed in between
        // leaves no trace here.
        for (const QString& name : test::OtherOpenWindows())
            seen << QStringLiteral("window ") + name;
        return seen;
    }

    frmMain* start()
    {
        frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(20));
        // QVERIFY cannot be used in a function that returns a value, because on failure it returns
        // without one. Ending the run here spares the tests a null check after each start().
        if (!window)
            qFatal("the main window did not start");
        return window;
    }

    // Owns the state around the window, such as settings and scripted dialogs; shared by the tests
    // one after another and reset through cleanup().
    MainWindowFixture m_fixture;
    // Filled by the connection made in watchPages() and emptied by the next call of it, not by
    // cleanup().
    QStringList m_pages;
};

// Supplies main(), with the application object that widgets need. The moc file after it is
// included because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(MenusTest)
#include "tst_menus.moc"
