#include "BookmarkTable.h"
#include "book/records/RecordSet.h"
#include "common/Titles.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "navigation/BookmarkEditing.h"
#include "navigation/BookmarkMenu.h"
#include "navigation/Bookmarks.h"
#include "navigation/ui/frmAddBookMark.h"
#include "navigation/ui/frmBookMark.h"
#include "settings/SettingsStore.h"
#include "shell/ui/MainWindowViews.h"
#include "shell/ui/frmMain.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace orisande;
using test::BookmarkSlot;
using test::ClearBookmarkTable;
using test::MainWindowFixture;
using test::SetBookmark;
using test::Slot;

namespace {

// Gives the first count slots values that differ in each field and slot, so a mixed-up field or a
// wrongly moved slot shows in a comparison. Slot 3, for example, becomes "Mark 3", "S3", page
// "13", identifier "23".
void FillSlots(ProgramSettings& table, int count)
{
    for (int slot = 0; slot < count; ++slot) {
        SetBookmark(table, slot, QStringLiteral("Mark %1").arg(slot),
                    QStringLiteral("S%1").arg(slot), QString::number(10 + slot),
                    QString::number(20 + slot));
    }
}

// The identifier tells which record the main window stands on. An empty field would read as 0,
// which no test here expects.
qint64 CurrentId(frmMain* window)
{
    return window->datMain().field(QStringLiteral("ID")).toLongLong();
}

// The captions of the visible bookmark entries, positions 3 to 11 in order.
QStringList VisibleMenu(frmMain* window)
{
    QStringList captions;
    for (int position = 3; position <= 11; ++position) {
        QAction* entry = test::menuEntry(window, QStringLiteral("mnuBookMark_%1").arg(position));
        if (entry->isVisible())
            captions << entry->text();
    }
    // Hidden entries are left out without a placeholder, so the list proves order and captions but
    // not positions. A test that cares about a position asks for that entry by name.
    return captions;
}

// SimpleRows: section n has the numeral ToRoman(n) and begins on page 3 + 2 (n - 1).
void SetSimpleBookmark(ProgramSettings& table, int slot, int section, const QString& text)
{
    // The empty text at index 0 lets a section number serve directly as the index.
    static const char* const numerals[] = {"",    "I",    "II", "III", "IV", "V",  "VI",
                                           "VII", "VIII", "IX", "X",   "XI", "XII"};
    // Sections above 12 get plain digits instead of a numeral, which is enough where only the
    // stored text is compared. Section 12 gives "XII", page 3 + 2 * 11 = 25 and identifier 12;
    // section 31 gives "31", page 63 and identifier 31.
    SetBookmark(table, slot, text,
                section < 13 ? QString::fromLatin1(numerals[section]) : QString::number(section),
                QString::number(3 + 2 * (section - 1)), QString::number(section));
}

} // namespace

// The test runner calls these slots in the order they are declared, and runs a test that has a
// matching _data slot once for each of its rows. init and cleanup surround each such run, so no
// row sees the bookmarks or windows of the one before.
class BookmarksTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    void init() { ClearBookmarkTable(table()); }

    // The table alone.
    void captionNamesRecord_data();
    void captionNamesRecord();
    void findsFreeSlot_data();
    void findsFreeSlot();
    void addsToFirstFreeSlot();
    void refusesEmptyDescription_data();
    void refusesEmptyDescription();
    void neverFillsSlotNine_data();
    void neverFillsSlotNine();

    void menuEntries_data();
    void menuEntries();

    void editorShowsPositiveIdentifiersOnly();
    void compactingRemovesClearedRow();
    void compactingRemovesEmptiedDescription();
    void compactingKeepsTextUntrimmedAndSlotNine();

    // The windows and the menu.
    void cleanup() { m_fixture.tearDown(); }
    void addsFromMenu_data();
    void addsFromMenu();
    void addRefusals_data();
    void addRefusals();
    void addTakesRecordCurrentAtOk();
    void addCancel();
    void editorWithoutBookmarks();
    void editorShowsRows();
    void editorRemovesSlotTwoOfFour();
    void editorEmptiedDescriptionRemoves();
    void editorCancelAfterClear();
    void editorDropsNonPositiveIdentifier();
    void editorRenames();
    void menuEntryGoesToBookmark_data();
    void menuEntryGoesToBookmark();
    void menuShowsFirstOfOneCharacterDescriptions();
    void menuEntryWithoutIdentifierDoesNothing_data();
    void menuEntryWithoutIdentifierDoesNothing();
    void bookmarksSurviveRestart();

private:
    // Starts the main window on a generated book and returns it, or null when the start fails, so
    // callers check the result first. In spite of its name the table is empty afterwards; each
    // test adds its own bookmarks. The default of 40 rows covers the highest section that the
    // tests visit.
    frmMain* startWithBookmarks(int rows = 40);
    // The bookmark table of the settings the fixture's window is made with.
    ProgramSettings& table() { return m_fixture.settings(); }
    // Owns the settings, the scripted dialogs and the main window. Its settings are used even by
    // tests that never show a window.
    MainWindowFixture m_fixture;
};

frmMain* BookmarksTest::startWithBookmarks(int rows)
{
    m_fixture.prepare(MainWindowFixture::SimpleRows(rows));
    // Emptied before the window is shown, so the menu is first built without bookmark entries.
    ClearBookmarkTable(table());
    return m_fixture.show();
}

void BookmarksTest::captionNamesRecord_data()
{
    // The fields are passed as variants because a record may hold null in them, which the second
    // row covers with an empty QVariant.
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QString>("caption");
    // The numeral comes with trailing blanks, as from a fixed-width field, and the caption must
    // not show them.
    QTest::newRow("numeral and page trimmed")
        << QVariant(QStringLiteral("XII     ")) << QVariant(57)
        << QStringLiteral("Add BookMark to Section: XII, page 57");
    QTest::newRow("null fields contribute nothing")
        << QVariant() << QVariant() << QStringLiteral("Add BookMark to Section: , page ");
}

void BookmarksTest::captionNamesRecord()
{
    QFETCH(QVariant, roman);
    QFETCH(QVariant, page);
    QFETCH(QString, caption);
    QCOMPARE(AddBookmarkCaption(roman, page), caption);
}

void BookmarksTest::findsFreeSlot_data()
{
    QTest::addColumn<QList<int>>("used");
    QTest::addColumn<std::optional<int>>("free");
    QTest::newRow("empty table") << QList<int>{} << std::optional<int>(0);
    QTest::newRow("after two") << QList<int>{0, 1} << std::optional<int>(2);
    QTest::newRow("a gap comes first") << QList<int>{0, 2, 3} << std::optional<int>(1);
    QTest::newRow("nine in use leave slot nine")
        << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} << std::optional<int>(9);
    QTest::newRow("all ten in use")
        << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << std::optional<int>();
}

void BookmarksTest::findsFreeSlot()
{
    QFETCH(QList<int>, used);
    QFETCH(std::optional<int>, free);
    for (int slot : used)
        table().BookMarkText[slot] = QStringLiteral("used");
    QCOMPARE(FindFreeBookmarkSlot(table()), free);
}

void BookmarksTest::addsToFirstFreeSlot()
{
    FillSlots(table(), 2);
    table().BookMarkID[2] = QStringLiteral("-1"); // cleared by the editor: free again
    // Slots 0 and 1 are taken, so the bookmark must land in slot 2. Description and numeral arrive
    // with blanks around them and are stored trimmed, while the numbers 123 and 57 become the
    // texts of page and identifier.
    QCOMPARE(AddBookmark(table(), QStringLiteral("  On mercy  "), QVariant(qint64(57)),
                         QVariant(QStringLiteral("LVII    ")), QVariant(123)),
             AddBookmarkOutcome::Added);
    QCOMPARE(Slot(table(), 2), (BookmarkSlot{QStringLiteral("On mercy"), QStringLiteral("LVII"),
                                             QStringLiteral("123"), QStringLiteral("57")}));
    QCOMPARE(Slot(table(), 0).text, QStringLiteral("Mark 0"));

    // A null page must not stop the bookmark from being added. It is stored as an empty text,
    // which compares equal to QString().
    QCOMPARE(AddBookmark(table(), QStringLiteral("No page"), QVariant(qint64(3)),
                         QVariant(QStringLiteral("III")), QVariant()),
             AddBookmarkOutcome::Added);
    QCOMPARE(Slot(table(), 3), (BookmarkSlot{QStringLiteral("No page"), QStringLiteral("III"),
                                             QString(), QStringLiteral("3")}));
}

void BookmarksTest::refusesEmptyDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::newRow("empty") << QString();
    // Trimming leaves nothing of this text, so it has to be refused just like an empty one.
    QTest::newRow("blanks only") << QStringLiteral("    ");
}

void BookmarksTest::refusesEmptyDescription()
{
    QFETCH(QString, description);
    QCOMPARE(AddBookmark(table(), description, QVariant(qint64(5)), QVariant(QStringLiteral("V")),
                         QVariant(9)),
             AddBookmarkOutcome::EmptyDescription);
    // A refusal must leave the slot that would have been filled wholly untouched, section, page
    // and identifier included.
    QCOMPARE(Slot(table(), 0), BookmarkSlot{});
}

void BookmarksTest::neverFillsSlotNine_data()
{
    QTest::addColumn<int>("used");
    // Here slot 9 is empty and the free-slot search would offer it; in the next row it is taken as
    // well. Both must end in the same refusal.
    QTest::newRow("slots 0 to 8 in use") << 9;
    QTest::newRow("slot 9 in use as well") << 10;
}

void BookmarksTest::neverFillsSlotNine()
{
    QFETCH(int, used);
    FillSlots(table(), used);
    // Taken before the attempt, since its content depends on the row: empty when nine slots are
    // filled, "Mark 9" when ten are.
    const BookmarkSlot nine = Slot(table(), 9);
    QCOMPARE(AddBookmark(table(), QStringLiteral("Tenth"), QVariant(qint64(5)),
                         QVariant(QStringLiteral("V")), QVariant(9)),
             AddBookmarkOutcome::NoFreeSlot);
    QCOMPARE(Slot(table(), 9), nine);
    for (int slot = 0; slot < 9; ++slot)
        QCOMPARE(table().BookMarkText[slot], QStringLiteral("Mark %1").arg(slot));
}

void BookmarksTest::menuEntries_data()
{
    QTest::addColumn<QStringList>("texts");    // descriptions of slots 0, 1, ... ("" free)
    QTest::addColumn<QStringList>("captions"); // positions 3 to 11, "" when not visible

    // Nine empty texts, one for each position, stand for a menu without visible bookmark entries.
    const QStringList none(9);
    QTest::newRow("no bookmarks") << QStringList{} << none;
    QTest::newRow("three bookmarks")
        << QStringList{QStringLiteral("Light"), QStringLiteral("Unity"), QStringLiteral("Mercy")}
        << QStringList{QStringLiteral("S0 Light"),
                       QStringLiteral("S1 Unity"),
                       QStringLiteral("S2 Mercy"),
                       {},
                       {},
                       {},
                       {},
                       {},
                       {}};
    QStringList nine;
    QStringList nineCaptions;
    for (int slot = 0; slot < 9; ++slot) {
        nine << QStringLiteral("Mark %1").arg(slot);
        // One arg call replaces both places marked %1, so slot 4 gives "S4 Mark 4".
        nineCaptions << QStringLiteral("S%1 Mark %1").arg(slot);
    }
    QTest::newRow("all nine slots") << nine << nineCaptions;
    // Only descriptions longer than one character raise the number of entries shown. With none of
    // them, slot 0 still appears and slot 1 does not.
    QTest::newRow("two one-character descriptions show the first only")
        << QStringList{QStringLiteral("a"), QStringLiteral("b")}
        << QStringList{QStringLiteral("S0 a"), {}, {}, {}, {}, {}, {}, {}, {}};
    // The one longer description extends the menu by one entry, from slot 0 to slot 1. "Long"
    // itself sits in slot 2 and therefore stays hidden.
    QTest::newRow("a one-character description counts for nothing")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Long")}
        << QStringList{QStringLiteral("S0 a"), QStringLiteral("S1 b"), {}, {}, {}, {}, {}, {}, {}};
    // A free slot hides its own entry but does not move the later ones up: slot 2 keeps the third
    // position. Two longer descriptions are enough for the menu to reach it.
    QTest::newRow("free slot between two")
        << QStringList{QStringLiteral("Light"), QString(), QStringLiteral("Mercy")}
        << QStringList{
               QStringLiteral("S0 Light"), {}, QStringLiteral("S2 Mercy"), {}, {}, {}, {}, {}, {}};
}

void BookmarksTest::menuEntries()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, captions);
    for (int slot = 0; slot < texts.size(); ++slot) {
        // A free slot is skipped entirely, so it keeps the empty section that init gave it and not
        // one that could appear in a caption.
        if (!texts[slot].isEmpty())
            SetBookmark(table(), slot, texts[slot], QStringLiteral("S%1").arg(slot),
                        QStringLiteral("1"), QString::number(slot + 1));
    }
    // The entries are worked out from the table without a window. Index 0 here belongs to slot 0,
    // which the main window shows at menu position 3.
    const auto entries = BookmarkMenuEntries(table());
    for (int position = 0; position < UsableBookmarkSlots; ++position) {
        QCOMPARE(entries[position].caption, captions[position]);
        // Caption and visibility must agree: a hidden entry also has an empty caption.
        QCOMPARE(entries[position].visible, !captions[position].isEmpty());
    }
}

void BookmarksTest::editorShowsPositiveIdentifiersOnly()
{
    // Only slots 0 and 5 are expected to give a row. "3x" counts as positive through its leading
    // 3, while "abc", "0", the empty text and "-1" yield no number above zero.
    const QStringList ids{QStringLiteral("57"), QStringLiteral("-1"),  QString(),
                          QStringLiteral("0"),  QStringLiteral("abc"), QStringLiteral("3x")};
    for (int slot = 0; slot < ids.size(); ++slot)
        SetBookmark(table(), slot, QStringLiteral("Mark %1").arg(slot),
                    QStringLiteral("S%1").arg(slot), QStringLiteral("1%1").arg(slot), ids[slot]);
    const BookmarkEditorRows rows = BookmarkEditorRowsFromTable(table());
    QCOMPARE(rows[0], (BookmarkEditorRow{true, QStringLiteral("Mark 0"), QStringLiteral("S0"),
                                         QStringLiteral("10"), QStringLiteral("57")}));
    // A slot that is not shown gives a wholly default row, although its description, section and
    // page are filled in the table.
    for (int slot = 1; slot < 5; ++slot)
        QCOMPARE(rows[slot], BookmarkEditorRow{});
    // The identifier is passed on as it was written, "3x", and is not turned into a number at this
    // point.
    QCOMPARE(rows[5], (BookmarkEditorRow{true, QStringLiteral("Mark 5"), QStringLiteral("S5"),
                                         QStringLiteral("15"), QStringLiteral("3x")}));
    // Slot 8 was never filled, so the rows beyond the prepared ones must be default as well.
    QCOMPARE(rows[8], BookmarkEditorRow{});
}

void BookmarksTest::compactingRemovesClearedRow()
{
    FillSlots(table(), 4);
    BookmarkEditorRows rows = BookmarkEditorRowsFromTable(table());
    rows[2] = {true, QString(), QString(), QString(), QString()}; // "Clear" in row 2
    CompactBookmarks(table(), rows);
    QCOMPARE(Slot(table(), 0), (BookmarkSlot{QStringLiteral("Mark 0"), QStringLiteral("S0"),
                                             QStringLiteral("10"), QStringLiteral("20")}));
    QCOMPARE(Slot(table(), 1), (BookmarkSlot{QStringLiteral("Mark 1"), QStringLiteral("S1"),
                                             QStringLiteral("11"), QStringLiteral("21")}));
    QCOMPARE(Slot(table(), 2), (BookmarkSlot{QStringLiteral("Mark 3"), QStringLiteral("S3"),
                                             QStringLiteral("13"), QStringLiteral("23")}));
    for (int slot = 3; slot < UsableBookmarkSlots; ++slot)
        QCOMPARE(Slot(table(), slot), (BookmarkSlot{{}, {}, {}, QStringLiteral("-1")}));
    QCOMPARE(FindFreeBookmarkSlot(table()), std::optional<int>(3));
}

void BookmarksTest::compactingRemovesEmptiedDescription()
{
    FillSlots(table(), 3);
    // The identifier 0 gives this slot no row in the editor, although it has a description and
    // would otherwise be kept.
    SetBookmark(table(), 3, QStringLiteral("Hidden"), QStringLiteral("S3"), QStringLiteral("13"),
                QStringLiteral("0"));
    BookmarkEditorRows rows = BookmarkEditorRowsFromTable(table());
    rows[0].description.clear(); // emptied, not cleared: its labels keep their captions
    CompactBookmarks(table(), rows);
    QCOMPARE(Slot(table(), 0).text, QStringLiteral("Mark 1"));
    QCOMPARE(Slot(table(), 1).text, QStringLiteral("Mark 2"));
    // The row with identifier 0 was never shown, so its OK removes it too.
    QCOMPARE(Slot(table(), 2), (BookmarkSlot{{}, {}, {}, QStringLiteral("-1")}));
    // Slots 0 to 3 held four descriptions, of which two survive, so this slot is freed too.
    QCOMPARE(Slot(table(), 3), (BookmarkSlot{{}, {}, {}, QStringLiteral("-1")}));
}

void BookmarksTest::compactingKeepsTextUntrimmedAndSlotNine()
{
    FillSlots(table(), 2);
    // The editor's rows end at slot 8, so compacting must leave this one exactly as it stands.
    SetBookmark(table(), 9, QStringLiteral("Edited store"), QStringLiteral("IX"),
                QStringLiteral("99"), QStringLiteral("9"));
    BookmarkEditorRows rows = BookmarkEditorRowsFromTable(table());
    rows[1].description = QStringLiteral("  renamed  ");
    // The identifier is written back as a whole number, so "21.0" ends up as "21". The description
    // keeps its blanks, unlike one given to AddBookmark.
    rows[1].id = QStringLiteral("21.0");
    CompactBookmarks(table(), rows);
    QCOMPARE(Slot(table(), 1), (BookmarkSlot{QStringLiteral("  renamed  "), QStringLiteral("S1"),
                                             QStringLiteral("11"), QStringLiteral("21")}));
    QCOMPARE(Slot(table(), 9), (BookmarkSlot{QStringLiteral("Edited store"), QStringLiteral("IX"),
                                             QStringLiteral("99"), QStringLiteral("9")}));
}

void BookmarksTest::addsFromMenu_data()
{
    QTest::addColumn<bool>("shortcut");
    QTest::newRow("BookMark menu entry") << false;
    QTest::newRow("Ctrl+A") << true;
}

void BookmarksTest::addsFromMenu()
{
    QFETCH(bool, shortcut);
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    // Section 12 fixes what the caption and the stored slot must show: numeral XII and page 3 + 2
    // * 11 = 25.
    QVERIFY(window->datMain().FindFirst(QStringLiteral("ID = 12")));
    if (shortcut) {
        // From the page: in the find box Ctrl+A selects its text.
        QVERIFY(test::clickInto(test::txtMain(window)));
        test::press(Qt::Key_A, Qt::ControlModifier);
    } else {
        test::menuEntry(window, QStringLiteral("mnuBookMark_0"))->trigger();
    }
    // Retries while events are processed, so it does not matter whether the window opens at once
    // or a little later.
    QTRY_COMPARE(test::OpenWindowCount(QStringLiteral("frmAddBookMark")), 1);
    auto* add = test::OpenWindow<frmAddBookMark>(QStringLiteral("frmAddBookMark"));
    QCOMPARE(add->windowTitle(), QStringLiteral("Add BookMark to Section: XII, page 25"));
    QCOMPARE(add->cmdAddBookMark(0)->text(), QStringLiteral("&Ok"));
    QCOMPARE(add->cmdAddBookMark(1)->text(), QStringLiteral("&Cancel"));
    // The keys typed below go to whichever widget has the focus, so the test waits for it and then
    // checks that it is the description box.
    QVERIFY(test::WaitUntilFocused(add));
    QCOMPARE(test::focusName(), QStringLiteral("txtAddBookMark"));
    test::type(QStringLiteral("  On light  "));
    // Becomes null once the window is deleted. This is how the test sees the window go without
    // touching the plain pointer again.
    QPointer<frmAddBookMark> closing(add);
    test::press(Qt::Key_Return); // "&Ok" is the default button
    QTRY_VERIFY(closing.isNull());

    QCOMPARE(Slot(table(), 0), (BookmarkSlot{QStringLiteral("On light"), QStringLiteral("XII"),
                                             QStringLiteral("25"), QStringLiteral("12")}));
    // No CreateMenu call is needed here, because adding through the window brings the menu up to
    // date by itself.
    QCOMPARE(VisibleMenu(window), QStringList{QStringLiteral("XII On light")});
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
}

void BookmarksTest::addRefusals_data()
{
    // The number of filled slots is also the index of the slot that must stay empty: 0 in the
    // first row, 9 in the second.
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty description")
        << 0 << QString() << EmptyBookmarkDescriptionMessage << ProductTitle;
    QTest::newRow("all nine slots in use")
        << 9 << QStringLiteral("Tenth") << NoFreeBookmarkSlotMessage << ApplicationTitle;
}

void BookmarksTest::addRefusals()
{
    QFETCH(int, used);
    QFETCH(QString, description);
    QFETCH(QString, message);
    QFETCH(QString, title);
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    for (int slot = 0; slot < used; ++slot)
        SetSimpleBookmark(table(), slot, slot + 1, QStringLiteral("Mark %1").arg(slot));
    window->CreateMenu();
    const QStringList menu = VisibleMenu(window);
    frmAddBookMark* add = ShowAddBookmark(window->views().bookmarks);
    QVERIFY(add);
    add->txtAddBookMark()->setText(description);
    QTest::mouseClick(add->cmdAddBookMark(0), Qt::LeftButton);
    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    const test::MessageCall& call = m_fixture.dialogs().messages[0];
    QCOMPARE(call.text, message);
    QCOMPARE(call.title, title);
    QCOMPARE(call.icon, MessageIcon::Information);
    QCOMPARE(call.buttons, MessageButtons::Ok);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(add->isVisible());
    QCOMPARE(Slot(table(), used), BookmarkSlot{});
    QCOMPARE(Slot(table(), 9), BookmarkSlot{});
    QCOMPARE(VisibleMenu(window), menu);
}

void BookmarksTest::addTakesRecordCurrentAtOk()
{
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    QVERIFY(window->datMain().FindFirst(QStringLiteral("ID = 3")));
    frmAddBookMark* add = ShowAddBookmark(window->views().bookmarks);
    QVERIFY(add);
    QCOMPARE(add->windowTitle(), QStringLiteral("Add BookMark to Section: III, page 7"));
    QVERIFY(test::WaitUntilFocused(window));
    QVERIFY(window->datMain().FindFirst(QStringLiteral("ID = 9")));
    QVERIFY(add->isVisible()); // the add window is no dialog that closes itself
    add->txtAddBookMark()->setText(QStringLiteral("Later"));
    QTest::mouseClick(add->cmdAddBookMark(0), Qt::LeftButton);
    QCOMPARE(add->windowTitle(), QStringLiteral("Add BookMark to Section: III, page 7"));
    QCOMPARE(Slot(table(), 0), (BookmarkSlot{QStringLiteral("Later"), QStringLiteral("IX"),
                                             QStringLiteral("19"), QStringLiteral("9")}));
}

void BookmarksTest::addCancel()
{
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    frmAddBookMark* add = ShowAddBookmark(window->views().bookmarks);
    QVERIFY(add);
    add->txtAddBookMark()->setText(QStringLiteral("Never stored"));
    QPointer<frmAddBookMark> closing(add);
    QTest::mouseClick(add->cmdAddBookMark(1), Qt::LeftButton);
    QTRY_VERIFY(closing.isNull());
    QCOMPARE(Slot(table(), 0), BookmarkSlot{});
    QVERIFY(VisibleMenu(window).isEmpty());
}

void BookmarksTest::editorWithoutBookmarks()
{
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    test::menuEntry(window, QStringLiteral("mnuBookMark_1"))->trigger();
    QTRY_COMPARE(test::OpenWindowCount(QStringLiteral("frmBookMark")), 1);
    auto* editor = test::OpenWindow<frmBookMark>(QStringLiteral("frmBookMark"));
    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    const test::MessageCall& call = m_fixture.dialogs().messages[0];
    // The leading blank belongs to the expected message.
    QCOMPARE(call.text,
             QStringLiteral(" There are no Bookmarks to edit/remove. Please add at least one."));
    QCOMPARE(call.title, QStringLiteral("Veldronas"));
    QCOMPARE(call.icon, MessageIcon::Information);
    for (int row = 0; row < 9; ++row) {
        // isHidden asks whether the widget itself was hidden, so the answer does not depend on the
        // editor being on screen.
        QVERIFY(editor->txtBookmark(row)->isHidden());
        QVERIFY(editor->cmdClear(row)->isHidden());
        QVERIFY(editor->lblSection(row)->isHidden());
        QVERIFY(editor->Label1(row)->isHidden());
    }
}

void BookmarksTest::editorShowsRows()
{
    QVERIFY(startWithBookmarks());
    SetSimpleBookmark(table(), 0, 12, QStringLiteral("On light"));
    SetSimpleBookmark(table(), 1, 4, QStringLiteral("On unity"));
    frmBookMark* editor = ShowBookmarkEditor(m_fixture.window()->views().bookmarks);
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QCOMPARE(editor->windowTitle(), QStringLiteral("Bookmarks"));
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
    QCOMPARE(editor->txtBookmark(0)->text(), QStringLiteral("On light"));
    QCOMPARE(editor->lblSection(0)->text(), QStringLiteral("XII"));
    QVERIFY(editor->lblSection(0)->font().bold());
    QCOMPARE(editor->Label1(0)->text(), QStringLiteral("25"));
    QCOMPARE(editor->txtID(0)->text(), QStringLiteral("12"));
    QVERIFY(!editor->txtID(0)->isVisible());
    QCOMPARE(editor->cmdClear(0)->text(), QStringLiteral("Clear"));
    QVERIFY(editor->txtBookmark(1)->isVisible());
    QVERIFY(editor->txtBookmark(2)->isHidden());
    const QStringList headings{QStringLiteral("Section"), QStringLiteral("Page"),
                               QStringLiteral("Description:")};
    for (int column = 0; column < 3; ++column) {
        auto* heading =
            editor->findChild<QLabel*>(QStringLiteral("lblTitleSection_%1").arg(column));
        QVERIFY(heading);
        QCOMPARE(heading->text(), headings[column]);
    }
    QCOMPARE(editor->cmdBookmark(0)->text(), QStringLiteral("&Cancel"));
    QCOMPARE(editor->cmdBookmark(1)->text(), QStringLiteral("&Ok"));
    // The rows lie 420 twips apart.
    QCOMPARE(TwipsTop(editor->txtBookmark(1)) - TwipsTop(editor->txtBookmark(0)), 420);
}

void BookmarksTest::editorRemovesSlotTwoOfFour()
{
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    SetSimpleBookmark(table(), 0, 1, QStringLiteral("First"));
    SetSimpleBookmark(table(), 1, 2, QStringLiteral("Second"));
    SetSimpleBookmark(table(), 2, 3, QStringLiteral("Third"));
    SetSimpleBookmark(table(), 3, 4, QStringLiteral("Fourth"));
    window->CreateMenu();
    frmBookMark* editor = ShowBookmarkEditor(window->views().bookmarks);
    QVERIFY(editor);
    QTest::mouseClick(editor->cmdClear(2), Qt::LeftButton);
    QVERIFY(editor->txtBookmark(2)->isHidden());
    QVERIFY(editor->cmdClear(2)->isHidden());
    QVERIFY(editor->lblSection(2)->text().isEmpty());
    QVERIFY(editor->Label1(2)->text().isEmpty());
    QVERIFY(editor->txtID(2)->text().isEmpty());
    QCOMPARE(table().BookMarkText[2], QStringLiteral("Third")); // nothing changes before "&Ok"
    QPointer<frmBookMark> closing(editor);
    QTest::mouseClick(editor->cmdBookmark(1), Qt::LeftButton);
    QTRY_VERIFY(closing.isNull());

    QCOMPARE(Slot(table(), 0).text, QStringLiteral("First"));
    QCOMPARE(Slot(table(), 1).text, QStringLiteral("Second"));
    QCOMPARE(Slot(table(), 2), (BookmarkSlot{QStringLiteral("Fourth"), QStringLiteral("IV"),
                                             QStringLiteral("9"), QStringLiteral("4")}));
    QCOMPARE(Slot(table(), 3), (BookmarkSlot{{}, {}, {}, QStringLiteral("-1")}));
    QCOMPARE(VisibleMenu(window),
             (QStringList{QStringLiteral("I First"), QStringLiteral("II Second"),
                          QStringLiteral("IV Fourth")}));
    QVERIFY(!test::menuEntry(window, QStringLiteral("mnuBookMark_6"))->isVisible());
}

void BookmarksTest::editorEmptiedDescriptionRemoves()
{
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    SetSimpleBookmark(table(), 0, 1, QStringLiteral("First"));
    SetSimpleBookmark(table(), 1, 2, QStringLiteral("Second"));
    window->CreateMenu();
    frmBookMark* editor = ShowBookmarkEditor(window->views().bookmarks);
    QVERIFY(editor);
    editor->txtBookmark(0)->clear();
    QTest::mouseClick(editor->cmdBookmark(1), Qt::LeftButton);
    QCOMPARE(Slot(table(), 0).text, QStringLiteral("Second"));
    QCOMPARE(Slot(table(), 1), (BookmarkSlot{{}, {}, {}, QStringLiteral("-1")}));
    QCOMPARE(VisibleMenu(window), QStringList{QStringLiteral("II Second")});
}

void BookmarksTest::editorCancelAfterClear()
{
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    SetSimpleBookmark(table(), 0, 1, QStringLiteral("First"));
    SetSimpleBookmark(table(), 1, 2, QStringLiteral("Second"));
    window->CreateMenu();
    const QStringList menu = VisibleMenu(window);
    const BookmarkSlot first = Slot(table(), 0);
    const BookmarkSlot second = Slot(table(), 1);
    frmBookMark* editor = ShowBookmarkEditor(window->views().bookmarks);
    QVERIFY(editor);
    QTest::mouseClick(editor->cmdClear(0), Qt::LeftButton);
    QTest::mouseClick(editor->cmdClear(1), Qt::LeftButton);
    QPointer<frmBookMark> closing(editor);
    QTest::mouseClick(editor->cmdBookmark(0), Qt::LeftButton);
    QTRY_VERIFY(closing.isNull());
    QCOMPARE(Slot(table(), 0), first);
    QCOMPARE(Slot(table(), 1), second);
    QCOMPARE(Slot(table(), 2), BookmarkSlot{});
    QCOMPARE(VisibleMenu(window), menu);
}

void BookmarksTest::editorDropsNonPositiveIdentifier()
{
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    SetSimpleBookmark(table(), 0, 1, QStringLiteral("First"));
    SetBookmark(table(), 1, QStringLiteral("Edited store"), QStringLiteral("II"),
                QStringLiteral("5"), QStringLiteral("0"));
    SetSimpleBookmark(table(), 2, 3, QStringLiteral("Third"));
    window->CreateMenu();
    QCOMPARE(VisibleMenu(window).size(), 3);
    frmBookMark* editor = ShowBookmarkEditor(window->views().bookmarks);
    QVERIFY(editor);
    QVERIFY(editor->txtBookmark(0)->isVisibleTo(editor));
    QVERIFY(editor->txtBookmark(1)->isHidden());
    QVERIFY(editor->cmdClear(1)->isHidden());
    QTest::mouseClick(editor->cmdBookmark(1), Qt::LeftButton);
    QCOMPARE(VisibleMenu(window),
             (QStringList{QStringLiteral("I First"), QStringLiteral("III Third")}));
    QCOMPARE(Slot(table(), 2), (BookmarkSlot{{}, {}, {}, QStringLiteral("-1")}));
}

void BookmarksTest::editorRenames()
{
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    SetSimpleBookmark(table(), 0, 7, QStringLiteral("Old name"));
    window->CreateMenu();
    frmBookMark* editor = ShowBookmarkEditor(window->views().bookmarks);
    QVERIFY(editor);
    editor->txtBookmark(0)->setText(QStringLiteral("New name "));
    QTest::mouseClick(editor->cmdBookmark(1), Qt::LeftButton);
    QCOMPARE(Slot(table(), 0), (BookmarkSlot{QStringLiteral("New name "), QStringLiteral("VII"),
                                             QStringLiteral("15"), QStringLiteral("7")}));
    QCOMPARE(VisibleMenu(window), QStringList{QStringLiteral("VII New name ")});
}

void BookmarksTest::menuEntryGoesToBookmark_data()
{
    QTest::addColumn<int>("position");
    // Position p stands for slot p - 3, so 3 to 11 cover slots 0 to 8.
    for (int position = 3; position <= 11; ++position)
        QTest::addRow("position %d", position) << position;
}

void BookmarksTest::menuEntryGoesToBookmark()
{
    QFETCH(int, position);
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    // The sections are out of order, so an entry that went by its position instead of the stored
    // identifier would reach the wrong record. They include 1 and 40, the first and the last row
    // of the book.
    const int sections[9] = {12, 3, 31, 8, 27, 1, 40, 19, 22};
    for (int slot = 0; slot < 9; ++slot)
        SetSimpleBookmark(table(), slot, sections[slot], QStringLiteral("Mark %1").arg(slot));
    window->CreateMenu();
    QCOMPARE(VisibleMenu(window).size(), 9);
    // Section 2 is not among the bookmarks, so each entry has to move the record to pass.
    QVERIFY(window->datMain().FindFirst(QStringLiteral("ID = 2")));
    QAction* entry = test::menuEntry(window, QStringLiteral("mnuBookMark_%1").arg(position));
    // The caption is the stored section text followed by the description. Position 5, for example,
    // is slot 2 with section 31 and reads "31 Mark 2".
    QCOMPARE(entry->text(), table().BookMarkSection[position - 3] + QStringLiteral(" Mark ") +
                                QString::number(position - 3));
    entry->trigger();
    const int section = sections[position - 3];
    QCOMPARE(CurrentId(window), qint64(section));
    // The identifier shows that the record has moved; the page text shows that the window has
    // followed it.
    QVERIFY(test::txtMain(window)->text().contains(QStringLiteral(". Section %1. ").arg(section)));
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
}

void BookmarksTest::menuShowsFirstOfOneCharacterDescriptions()
{
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    SetSimpleBookmark(table(), 0, 5, QStringLiteral("a"));
    SetSimpleBookmark(table(), 1, 6, QStringLiteral("b"));
    window->CreateMenu();
    // Slot 1 is filled but stays hidden, since neither description is longer than one character.
    QCOMPARE(VisibleMenu(window), QStringList{QStringLiteral("V a")});
    test::menuEntry(window, QStringLiteral("mnuBookMark_3"))->trigger();
    QCOMPARE(CurrentId(window), qint64(5));
}

void BookmarksTest::menuEntryWithoutIdentifierDoesNothing_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("empty identifier") << QString();
    // The text begins with a number but is not one as a whole, and that must not be enough to
    // move. The editor is more lenient and gives "3x" a row.
    QTest::newRow("identifier that is no number") << QStringLiteral("4 OR 1=1");
}

void BookmarksTest::menuEntryWithoutIdentifierDoesNothing()
{
    QFETCH(QString, id);
    frmMain* window = startWithBookmarks();
    QVERIFY(window);
    SetBookmark(table(), 0, QStringLiteral("Edited store"), QStringLiteral("IV"),
                QStringLiteral("9"), id);
    window->CreateMenu();
    // The entry is offered even though its identifier leads nowhere, because the caption needs
    // only section and description.
    QCOMPARE(VisibleMenu(window), QStringList{QStringLiteral("IV Edited store")});
    // The record differs from the bookmark's section IV, so any move caused by the entry would be
    // noticed.
    QVERIFY(window->datMain().FindFirst(QStringLiteral("ID = 6")));
    const QString page = test::txtMain(window)->text();
    test::menuEntry(window, QStringLiteral("mnuBookMark_3"))->trigger();
    QCOMPARE(CurrentId(window), qint64(6));
    QCOMPARE(test::txtMain(window)->text(), page);
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
}

void BookmarksTest::bookmarksSurviveRestart()
{
    QVector<BookRow> rows = MainWindowFixture::SimpleRows(40);
    rows[19].page = QVariant(); // section 20 has no page
    m_fixture.prepare(rows);
    frmMain* window = m_fixture.show();
    QVERIFY(window);
    const int sections[] = {17, 20, 33};
    for (int section : sections) {
        QVERIFY(window->datMain().FindFirst(QStringLiteral("ID = %1").arg(section)));
        frmAddBookMark* add = ShowAddBookmark(window->views().bookmarks);
        QVERIFY(add);
        add->txtAddBookMark()->setText(QStringLiteral("Mark on %1").arg(section));
        QTest::mouseClick(add->cmdAddBookMark(0), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(table().BookMarkPage[1], QString()); // the null page is stored as an empty text

    m_fixture.tearDown(); // the main window's unload saves the settings
    ClearBookmarkTable(table());
    SettingsStore reread(m_fixture.settingsPath());
    QCOMPARE(reread.value(QStringLiteral("BookMarkText0"), {}), QStringLiteral("Mark on 17"));
    QCOMPARE(reread.value(QStringLiteral("BookMarkID2"), {}), QStringLiteral("33"));
    QCOMPARE(reread.value(QStringLiteral("BookMarkPage1"), QStringLiteral("absent")), QString());

    m_fixture.reloadSettings();
    window = m_fixture.show();
    QVERIFY(window);
    QCOMPARE(VisibleMenu(window),
             (QStringList{QStringLiteral("XVII Mark on 17"), QStringLiteral("XX Mark on 20"),
                          QStringLiteral("XXXIII Mark on 33")}));
    for (int position = 3; position <= 5; ++position) {
        test::menuEntry(window, QStringLiteral("mnuBookMark_%1").arg(position))->trigger();
        QCOMPARE(CurrentId(window), qint64(sections[position - 3]));
    }
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
}

// Supplies main with an application object. The moc file is included after it because the test
// class is declared in this source file and not in a header.
QTEST_MAIN(BookmarksTest)
#include "tst_bookmarks.moc"
