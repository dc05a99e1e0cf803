/*
 * Checks what the main window shows for a page of sections: text, caption, go-to box, note,
 * selection and messages. A test makes its rows, opens the window on them through open(), moves or
 * swaps the records behind datMain(), and reads the result back from the window's controls. Moving
 * or refreshing the records already redraws the page, so only two tests call WriteTextToScreen()
 * themselves. Unless a test changes the pages, the expected captions put section n on page 2n+1,
 * as with p.331 for section 165. The tests share one fixture, which is torn down between them.
 */
#include "ShellTestSupport.h"
#include "book/records/PageComposition.h"
#include "book/records/RecordChangeHandling.h"
#include "book/records/RecordSet.h"
#include "common/ProgramFlags.h"
#include "common/Titles.h"
#include "common/ui/TextBox.h"
#include "settings/SettingsRecord.h"
#include "shell/ui/frmMain.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace orisande;
using orisande::test::MainWindowFixture;
using orisande::test::Paragraph;

class PageDisplayTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    // Qt Test calls this after each test function and after each row of a data-driven one, so the
    // next open() starts from a torn-down fixture.
    void cleanup() { m_fixture.tearDown(); }

    void lastSectionIsAPageOfItsOwn()
    {
        const QVector<BookRow> rows = MainWindowFixture::SimpleRows();
        frmMain* window = open(rows, 3);
        // Section 165 is the last row, so a page of three finds nothing more to add: one paragraph
        // and a single page number. The go-to box counts from 0, hence index 164.
        window->datMain().FindFirst(QStringLiteral("ID = 165"));
        QCOMPARE(test::txtMain(window)->text(), Paragraph(rows[164]));
        QCOMPARE(window->windowTitle(), QStringLiteral("Orisande - Section CLXV  p.331"));
        QCOMPARE(test::cmbGoto(window)->currentIndex(), 164);
    }

    void secondToLastWithThreePerPage()
    {
        QVector<BookRow> rows = MainWindowFixture::SimpleRows();
        // Different notes on the two sections make it visible which record the window stands on
        // once the page is composed.
        rows[163].note = QStringLiteral("note on CLXIV");
        rows[164].note = QStringLiteral("note on CLXV");
        frmMain* window = open(rows, 3);
        window->datMain().FindFirst(QStringLiteral("ID = 164"));
        // Two sections are left for a page of three, so the text ends with 165 and the caption's
        // range ends at that section's own page, 331.
        QCOMPARE(test::txtMain(window)->text(), Paragraph(rows[163]) + Paragraph(rows[164]));
        QCOMPARE(window->windowTitle(), QStringLiteral("Orisande - Section CLXIV  pp.329-331"));
        // Back on the first section of the page, whose note is shown.
        QCOMPARE(window->datMain().field(QStringLiteral("ID")).toInt(), 164);
        QCOMPARE(test::txtNote(window)->text(), QStringLiteral("note on CLXIV"));
        QCOMPARE(test::cmbGoto(window)->currentIndex(), 163);
        // Both must be undone after composing: a WritingText left set would block the next
        // drawing, and an override cursor would stay over the whole application.
        QVERIFY(!window->flags().WritingText);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void pagesRunToTheSectionAfterThePage_data()
    {
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("caption");
        QTest::newRow("next section on the same page")
            << 1 << 2 << QStringLiteral("Orisande - Section II  p.4");
        QTest::newRow("next section on a later page")
            << 1 << 3 << QStringLiteral("Orisande - Section III  pp.4-9");
        QTest::newRow("three sections") << 3 << 1 << QStringLiteral("Orisande - Section I  pp.4-9");
    }
    void pagesRunToTheSectionAfterThePage()
    {
        QFETCH(int, perPage);
        QFETCH(int, first);
        QFETCH(QString, caption);
        QVector<BookRow> rows = MainWindowFixture::SimpleRows(6);
        // Sections 1 to 3 share page 4 and section 4 begins on page 9. The caption's range ends
        // where the section after the shown ones begins: II alone is followed by III on 4, giving
        // p.4, while III alone is followed by IV on 9, giving pp.4-9.
        rows[0].page = 4;
        rows[1].page = 4;
        rows[2].page = 4;
        rows[3].page = 9;
        frmMain* window = open(rows, perPage);
        window->datMain().FindFirst(QStringLiteral("ID = %1").arg(first));
        QCOMPARE(window->windowTitle(), caption);
        QString expected;
        // IDs count from 1 and rows from 0: with first 3 and one section per page, the loop adds
        // just rows[2].
        for (int i = first; i < first + perPage; ++i)
            expected += Paragraph(rows[i - 1]);
        QCOMPARE(test::txtMain(window)->text(), expected);
    }

    void cutsAt31500Characters_data()
    {
        QTest::addColumn<int>("composedLength");
        QTest::addColumn<bool>("cut");
        QTest::newRow("exactly 31500 shown whole") << 31500 << false;
        QTest::newRow("31501 cut with the warning") << 31501 << true;
    }
    void cutsAt31500Characters()
    {
        QFETCH(int, composedLength);
        QFETCH(bool, cut);
        QVector<BookRow> rows = MainWindowFixture::SimpleRows(3);
        // "I. " + body + CR LF CR LF
        rows[0].body = QString(composedLength - 7, QLatin1Char('w'));
        frmMain* window = open(rows, 1);
        const QString composed = Paragraph(rows[0]);
        // Guards the arithmetic above: 31500 is a body of 31493 letters plus the 7 characters
        // around it. If Paragraph() framed its text differently, this would fail before the limit
        // was tested at the wrong length.
        QCOMPARE(composed.size(), composedLength);
        if (!cut) {
            QCOMPARE(test::txtMain(window)->text(), composed);
            return;
        }
        // With 31501 characters the cut removes just the final LF. The limit applies to the
        // composed text, so with the warning added the box holds more than 31500.
        const QString expected =
            composed.left(31500) + QStringLiteral("\r\n\r\n-----------------\r\n") +
            QStringLiteral("WARNING: You requested more than 32,000 characters, which is more than "
                           "can be displayed. This output has been truncated to 31500 characters.");
        QCOMPARE(test::txtMain(window)->text(), expected);
    }

    void emptyNumeralHasNoSectionInTheCaption_data()
    {
        QTest::addColumn<QVariant>("roman");
        QTest::newRow("empty text") << QVariant(QString(""));
        QTest::newRow("no value") << QVariant();
    }
    void emptyNumeralHasNoSectionInTheCaption()
    {
        QFETCH(QVariant, roman);
        QVector<BookRow> rows = MainWindowFixture::SimpleRows(3);
        rows[0].roman = roman;
        frmMain* window = open(rows, 2);
        // Without a numeral the paragraph still opens with the period that would follow it, while
        // the caption drops the dash and the word Section. The range runs to 7, the page of
        // section 3, which follows the two shown.
        QVERIFY(test::txtMain(window)->text().startsWith(QStringLiteral(". Section 1. ")));
        QCOMPARE(window->windowTitle(), QStringLiteral("Orisande  pp.3-7"));
    }

    void queryCaptionNamesOnlyTheFirstPage()
    {
        const QVector<BookRow> rows = MainWindowFixture::SimpleRows(120);
        frmMain* window = open(rows, 3);
        // Set before Refresh(), because the redraw that follows has to see it. Sections 2, 50 and
        // 100 are neighbours only in the result, so the caption gives page 5 alone and no range.
        window->flags().QueryActive = true;
        window->datMain().setRecordSource(
            QStringLiteral("SELECT * FROM tblMain WHERE ID IN (2, 50, 100) ORDER BY ID"));
        window->datMain().Refresh();
        QCOMPARE(test::txtMain(window)->text(),
                 Paragraph(rows[1]) + Paragraph(rows[49]) + Paragraph(rows[99]));
        QCOMPARE(window->windowTitle(), QStringLiteral("Orisande - Section II  p.5"));
        // The index is the place of section 2 in the whole book, not its place 0 in the query.
        QCOMPARE(test::cmbGoto(window)->currentIndex(), 1);
    }

    void selectsTheFindText_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::newRow("hit at offset 0") << QStringLiteral("I. Sec") << 0 << 6;
        // Offset 14 is the 3 characters of the numeral, period and space plus the 11 of "Section
        // 1. " before the words.
        QTest::newRow("capitals find small letters") << QStringLiteral("THE WORD") << 14 << 8;
        // The test body replaces these zeros, since the start depends on the length of the first
        // paragraph.
        QTest::newRow("hit in the second section") << QStringLiteral("II. Section") << 0 << 0;
        // An S does stand at offset 3, so the empty selection comes from the length of the search
        // text and not from a miss.
        QTest::newRow("one character is never selected") << QStringLiteral("S") << 0 << 0;
        QTest::newRow("no hit") << QStringLiteral("nowhere") << 0 << 0;
    }
    void selectsTheFindText()
    {
        QFETCH(QString, find);
        QFETCH(int, start);
        QFETCH(int, length);
        const QVector<BookRow> rows = MainWindowFixture::SimpleRows(5);
        frmMain* window = open(rows, 2);
        if (find.startsWith(QLatin1String("II."))) {
            start = int(Paragraph(rows[0]).size());
            length = int(find.size());
        }
        // The window opens with the focus in the find box.
        QTRY_COMPARE(test::focusName(), QStringLiteral("txtFind"));
        test::txtFind(window)->setText(find);
        window->WriteTextToScreen();
        QCOMPARE(test::txtMain(window)->SelLength(), length);
        // The focus goes with the selection: into the page on a hit, otherwise it stays in the
        // find box.
        if (length > 0) {
            QCOMPARE(test::txtMain(window)->SelStart(), start);
            QCOMPARE(test::txtMain(window)->SelText().toLower(), find.toLower());
            QVERIFY(test::txtMain(window)->hasFocus());
        } else {
            QCOMPARE(test::focusName(), QStringLiteral("txtFind"));
        }
    }

    void compositionInProgressDrawsNothing()
    {
        frmMain* window = open(MainWindowFixture::SimpleRows(5), 1);
        // Made after open(), so the page drawn while opening is not counted.
        QSignalSpy pages(window, &frmMain::pageShown);
        const QString before = test::txtMain(window)->text();
        // While this is set, neither the direct call nor the record move may draw. No composition
        // is really running to reset the flag, so the test clears it by hand.
        window->flags().WritingText = true;
        window->WriteTextToScreen();
        window->datMain().MoveNext();
        window->flags().WritingText = false;
        QCOMPARE(pages.count(), 0);
        QCOMPARE(test::txtMain(window)->text(), before);
        QCOMPARE(test::cmbGoto(window)->currentIndex(), 0);
    }

    void failedFindsAreReportedByTheWindow_data()
    {
        QTest::addColumn<bool>("goingToPage");
        QTest::addColumn<QString>("message");
        QTest::newRow("text search") << false << NoMoreTextMessage;
        QTest::newRow("go-to-page search") << true << PageNotFoundMessage;
    }
    void failedFindsAreReportedByTheWindow()
    {
        QFETCH(bool, goingToPage);
        QFETCH(QString, message);
        frmMain* window = open(MainWindowFixture::SimpleRows(5), 1);
        window->datMain().FindFirst(QStringLiteral("ID = 3"));
        // The flag chooses between the two messages; the search itself is the same in both rows.
        window->flags().GoingToPage = goingToPage;
        window->datMain().FindFirst(QStringLiteral("ID = 999"));
        window->flags().GoingToPage = false;
        const auto& messages = m_fixture.dialogs().messages;
        // Exactly one message also proves that the successful search for ID 3 was silent. QCOMPARE
        // returns on failure, so messages[0] is not read from an empty list.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, message);
        QCOMPARE(messages[0].title, ProductTitle);
        QCOMPARE(messages[0].icon, MessageIcon::Information);
        QCOMPARE(window->datMain().field(QStringLiteral("ID")).toInt(), 3);
    }

    void emptyQueryReturnsToTheWholeBook()
    {
        const QVector<BookRow> rows = MainWindowFixture::SimpleRows(5);
        frmMain* window = open(rows, 1);
        window->datMain().FindFirst(QStringLiteral("ID = 4"));
        window->flags().QueryActive = true;
        // No ID in a book of five is above 100. The window has to go back to tblMain and start at
        // section 1, not at section 4 where it stood.
        window->datMain().setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE ID > 100"));
        window->datMain().Refresh();
        QCOMPARE(m_fixture.dialogs().messageTexts(), QStringList{NoParagraphsMessage});
        QCOMPARE(window->datMain().recordSource(), QStringLiteral("tblMain"));
        QCOMPARE(test::txtMain(window)->text(), Paragraph(rows[0]));
        QCOMPARE(test::cmbGoto(window)->currentIndex(), 0);
    }

private:
    // The setting is in place before show(), so the first page is already composed with perPage
    // sections. A failed start ends the run with qFatal because QVERIFY does not fit here: on
    // failure it does a plain return, which a function returning a pointer cannot have.
    frmMain* open(const QVector<BookRow>& rows, int perPage)
    {
        m_fixture.prepare(rows);
        m_fixture.settings().Settings.ParagraphsPerPage = qint16(perPage);
        frmMain* window = m_fixture.show();
        if (!window)
            qFatal("the main window did not start");
        return window;
    }

    MainWindowFixture m_fixture;
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is defined in
// this .cpp and not in a header.
QTEST_MAIN(PageDisplayTest)
#include "tst_pagedisplay.moc"
