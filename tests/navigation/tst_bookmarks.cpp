#include "BookmarkTable.h"
#include "navigation/BookmarkEditing.h"
#include "navigation/BookmarkMenu.h"
#include "navigation/Bookmarks.h"
#include "support/TestEnvironment.h"

#include <QTest>

using namespace orisande;
using test::BookmarkSlot;
using test::ClearBookmarkTable;
using test::SetBookmark;
using test::Slot;

namespace {

void FillSlots(int count)
{
    for (int slot = 0; slot < count; ++slot) {
        SetBookmark(slot, QStringLiteral("Mark %1").arg(slot), QStringLiteral("S%1").arg(slot),
                    QString::number(10 + slot), QString::number(20 + slot));
    }
}

} // namespace

class BookmarksTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    void init() { ClearBookmarkTable(); }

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
    void targetId_data();
    void targetId();

    void leadingNumber_data();
    void leadingNumber();
    void editorShowsPositiveIdentifiersOnly();
    void compactingRemovesClearedRow();
    void compactingRemovesEmptiedDescription();
    void compactingKeepsTextUntrimmedAndSlotNine();
};

void BookmarksTest::captionNamesRecord_data()
{
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QString>("caption");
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
    QTest::addColumn<int>("free");
    QTest::newRow("empty table") << QList<int>{} << 0;
    QTest::newRow("after two") << QList<int>{0, 1} << 2;
    QTest::newRow("a gap comes first") << QList<int>{0, 2, 3} << 1;
    QTest::newRow("nine in use leave slot nine") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} << 9;
    QTest::newRow("all ten in use") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << -1;
}

void BookmarksTest::findsFreeSlot()
{
    QFETCH(QList<int>, used);
    QFETCH(int, free);
    for (int slot : used)
        BookMarkText[slot] = QStringLiteral("used");
    QCOMPARE(FindFreeBookmarkSlot(), free);
}

void BookmarksTest::addsToFirstFreeSlot()
{
    FillSlots(2);
    BookMarkID[2] = QStringLiteral("-1"); // cleared by the editor: free again
    QCOMPARE(AddBookmark(QStringLiteral("  On mercy  "), QVariant(qint64(57)),
                         QVariant(QStringLiteral("LVII    ")), QVariant(123)),
             AddBookmarkOutcome::Added);
    QCOMPARE(Slot(2), (BookmarkSlot{QStringLiteral("On mercy"), QStringLiteral("LVII"),
                                    QStringLiteral("123"), QStringLiteral("57")}));
    QCOMPARE(Slot(0).text, QStringLiteral("Mark 0"));

    QCOMPARE(AddBookmark(QStringLiteral("No page"), QVariant(qint64(3)),
                         QVariant(QStringLiteral("III")), QVariant()),
             AddBookmarkOutcome::Added);
    QCOMPARE(Slot(3), (BookmarkSlot{QStringLiteral("No page"), QStringLiteral("III"), QString(),
                                    QStringLiteral("3")}));
}

void BookmarksTest::refusesEmptyDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks only") << QStringLiteral("    ");
}

void BookmarksTest::refusesEmptyDescription()
{
    QFETCH(QString, description);
    QCOMPARE(
        AddBookmark(description, QVariant(qint64(5)), QVariant(QStringLiteral("V")), QVariant(9)),
        AddBookmarkOutcome::EmptyDescription);
    QCOMPARE(Slot(0), BookmarkSlot{});
}

void BookmarksTest::neverFillsSlotNine_data()
{
    QTest::addColumn<int>("used");
    QTest::newRow("slots 0 to 8 in use") << 9;
    QTest::newRow("slot 9 in use as well") << 10;
}

void BookmarksTest::neverFillsSlotNine()
{
    QFETCH(int, used);
    FillSlots(used);
    const BookmarkSlot nine = Slot(9);
    QCOMPARE(AddBookmark(QStringLiteral("Tenth"), QVariant(qint64(5)),
                         QVariant(QStringLiteral("V")), QVariant(9)),
             AddBookmarkOutcome::NoFreeSlot);
    QCOMPARE(Slot(9), nine);
    for (int slot = 0; slot < 9; ++slot)
        QCOMPARE(BookMarkText[slot], QStringLiteral("Mark %1").arg(slot));
}

void BookmarksTest::menuEntries_data()
{
    QTest::addColumn<QStringList>("texts");    // descriptions of slots 0, 1, ... ("" free)
    QTest::addColumn<QStringList>("captions"); // positions 3 to 11, "" when not visible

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
        nineCaptions << QStringLiteral("S%1 Mark %1").arg(slot);
    }
    QTest::newRow("all nine slots") << nine << nineCaptions;
    QTest::newRow("two one-character descriptions show the first only")
        << QStringList{QStringLiteral("a"), QStringLiteral("b")}
        << QStringList{QStringLiteral("S0 a"), {}, {}, {}, {}, {}, {}, {}, {}};
    QTest::newRow("a one-character description counts for nothing")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Long")}
        << QStringList{QStringLiteral("S0 a"), QStringLiteral("S1 b"), {}, {}, {}, {}, {}, {}, {}};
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
        if (!texts[slot].isEmpty())
            SetBookmark(slot, texts[slot], QStringLiteral("S%1").arg(slot), QStringLiteral("1"),
                        QString::number(slot + 1));
    }
    const auto entries = BookmarkMenuEntries();
    for (int position = 0; position < UsableBookmarkSlots; ++position) {
        QCOMPARE(entries[position].caption, captions[position]);
        QCOMPARE(entries[position].visible, !captions[position].isEmpty());
    }
}

void BookmarksTest::targetId_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("leads");
    QTest::addColumn<qint64>("id");
    QTest::newRow("number") << QStringLiteral("57") << true << qint64(57);
    QTest::newRow("number with blanks") << QStringLiteral("  57 ") << true << qint64(57);
    QTest::newRow("cleared slot") << QStringLiteral("-1") << true << qint64(-1);
    QTest::newRow("empty identifier") << QString() << false << qint64(0);
    QTest::newRow("text that is no number") << QStringLiteral("57 OR 1=1") << false << qint64(0);
}

void BookmarksTest::targetId()
{
    QFETCH(QString, stored);
    QFETCH(bool, leads);
    QFETCH(qint64, id);
    SetBookmark(4, QStringLiteral("Edited"), QStringLiteral("V"), QStringLiteral("9"), stored);
    const std::optional<qint64> target = BookmarkTargetId(4);
    QCOMPARE(target.has_value(), leads);
    if (leads) {
        QCOMPARE(*target, id);
        QCOMPARE(BookmarkCriteria(*target), QStringLiteral("ID = ") + QString::number(id));
    }
}

void BookmarksTest::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("number") << QStringLiteral("57") << 57.0;
    QTest::newRow("leading blanks") << QStringLiteral("   12") << 12.0;
    QTest::newRow("text after the number") << QStringLiteral("12abc") << 12.0;
    QTest::newRow("negative") << QStringLiteral("-1") << -1.0;
    QTest::newRow("fraction") << QStringLiteral("1.5") << 1.5;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("no number at the start") << QStringLiteral("abc12") << 0.0;
    QTest::newRow("sign alone") << QStringLiteral("-") << 0.0;
}

void BookmarksTest::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(LeadingNumber(text), value);
}

void BookmarksTest::editorShowsPositiveIdentifiersOnly()
{
    const QStringList ids{QStringLiteral("57"), QStringLiteral("-1"),  QString(),
                          QStringLiteral("0"),  QStringLiteral("abc"), QStringLiteral("3x")};
    for (int slot = 0; slot < ids.size(); ++slot)
        SetBookmark(slot, QStringLiteral("Mark %1").arg(slot), QStringLiteral("S%1").arg(slot),
                    QStringLiteral("1%1").arg(slot), ids[slot]);
    const BookmarkEditorRows rows = BookmarkEditorRowsFromTable();
    QCOMPARE(rows[0], (BookmarkEditorRow{true, QStringLiteral("Mark 0"), QStringLiteral("S0"),
                                         QStringLiteral("10"), QStringLiteral("57")}));
    for (int slot = 1; slot < 5; ++slot)
        QCOMPARE(rows[slot], BookmarkEditorRow{});
    QCOMPARE(rows[5], (BookmarkEditorRow{true, QStringLiteral("Mark 5"), QStringLiteral("S5"),
                                         QStringLiteral("15"), QStringLiteral("3x")}));
    QCOMPARE(rows[8], BookmarkEditorRow{});
}

void BookmarksTest::compactingRemovesClearedRow()
{
    FillSlots(4);
    BookmarkEditorRows rows = BookmarkEditorRowsFromTable();
    rows[2] = {true, QString(), QString(), QString(), QString()}; // "Clear" in row 2
    CompactBookmarks(rows);
    QCOMPARE(Slot(0), (BookmarkSlot{QStringLiteral("Mark 0"), QStringLiteral("S0"),
                                    QStringLiteral("10"), QStringLiteral("20")}));
    QCOMPARE(Slot(1), (BookmarkSlot{QStringLiteral("Mark 1"), QStringLiteral("S1"),
                                    QStringLiteral("11"), QStringLiteral("21")}));
    QCOMPARE(Slot(2), (BookmarkSlot{QStringLiteral("Mark 3"), QStringLiteral("S3"),
                                    QStringLiteral("13"), QStringLiteral("23")}));
    for (int slot = 3; slot < UsableBookmarkSlots; ++slot)
        QCOMPARE(Slot(slot), (BookmarkSlot{{}, {}, {}, QStringLiteral("-1")}));
    QCOMPARE(FindFreeBookmarkSlot(), 3);
}

void BookmarksTest::compactingRemovesEmptiedDescription()
{
    FillSlots(3);
    SetBookmark(3, QStringLiteral("Hidden"), QStringLiteral("S3"), QStringLiteral("13"),
                QStringLiteral("0"));
    BookmarkEditorRows rows = BookmarkEditorRowsFromTable();
    rows[0].description.clear(); // emptied, not cleared: its labels keep their captions
    CompactBookmarks(rows);
    QCOMPARE(Slot(0).text, QStringLiteral("Mark 1"));
    QCOMPARE(Slot(1).text, QStringLiteral("Mark 2"));
    // The row with identifier 0 was never shown, so its OK removes it too.
    QCOMPARE(Slot(2), (BookmarkSlot{{}, {}, {}, QStringLiteral("-1")}));
    QCOMPARE(Slot(3), (BookmarkSlot{{}, {}, {}, QStringLiteral("-1")}));
}

void BookmarksTest::compactingKeepsTextUntrimmedAndSlotNine()
{
    FillSlots(2);
    SetBookmark(9, QStringLiteral("Edited store"), QStringLiteral("IX"), QStringLiteral("99"),
                QStringLiteral("9"));
    BookmarkEditorRows rows = BookmarkEditorRowsFromTable();
    rows[1].description = QStringLiteral("  renamed  ");
    rows[1].id = QStringLiteral("21.0");
    CompactBookmarks(rows);
    QCOMPARE(Slot(1), (BookmarkSlot{QStringLiteral("  renamed  "), QStringLiteral("S1"),
                                    QStringLiteral("11"), QStringLiteral("21")}));
    QCOMPARE(Slot(9), (BookmarkSlot{QStringLiteral("Edited store"), QStringLiteral("IX"),
                                    QStringLiteral("99"), QStringLiteral("9")}));
}

QTEST_MAIN(BookmarksTest)
#include "tst_bookmarks.moc"
