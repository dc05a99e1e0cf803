/*
 * Checks how sections of a book become the text, body offsets and caption of one displayed page.
 * Several tests start from a five-section fixture built afresh for each run, make one section
 * current, call ComposePage and compare the result with text put together by the test itself. They
 * share one ProgramFlags object with the composer, so its WritingText flag and the override cursor
 * can be watched during and after the walk over the rows. The other tests feed tables of data to
 * the text helpers for section text, length limit, caption, page number and search.
 */
#include "BookFixtures.h"
#include "RecordSetProbe.h"
#include "book/records/PageComposition.h"
#include "book/records/RecordSet.h"
#include "common/ProgramFlags.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QTest>
#include <stdexcept>

using namespace orisande;
using namespace orisande::test;

namespace {

// Matched character for character at the end of a cut page, so no line break may follow its last
// full stop.
const QString Warning = QStringLiteral(
    "WARNING: You requested more than 32,000 characters, which is more than can be displayed. "
    "This output has been truncated to 31500 characters.");

// Builds the expected page text without calling the composer, so the two sides of a comparison
// come from different code. For {1, 3} it gives "I. Section 1 text.", CR LF twice, "III. Section 3
// text." and CR LF twice.
QString Paragraphs(const QList<int>& ids)
{
    QString text;
    for (int id : ids)
        text += QStringLiteral("%1. Section %2 text.\r\n\r\n").arg(FixtureRoman(id)).arg(id);
    return text;
}

} // namespace

// Qt Test runs init and cleanup around each row of a data table, not just around each test
// function. A test may therefore move the record set, change its source or set flags without
// affecting the next row.
class tst_PageComposition final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();
    void cleanup();

    void composesASection_data();
    void composesASection();
    void limitsThePageText_data();
    void limitsThePageText();
    void composesPages_data();
    void composesPages();
    void walkRunsWithWritingTextAndTheBusyPointer();
    void composedTextAtTheDisplayLimit_data();
    void composedTextAtTheDisplayLimit();
    void sectionsAtTheDisplayLimit();
    void emptyNumeral();
    void queryPageNamesOnlyItsFirstPage();
    void noCurrentRowComposesNothing();
    void writingTextIsClearedWhenTheWalkFails();
    void captions_data();
    void captions();
    void pageNumbers_data();
    void pageNumbers();
    void findsInThePage_data();
    void findsInThePage();

private:
    QTemporaryDir* m_dir = nullptr;
    std::unique_ptr<BookDatabase> m_book;
    std::unique_ptr<RecordSet> m_records;
    ProgramFlags m_flags;
};

// Sections 1 to 5 stand on pages 3, 3, 5, 8 and 12. The caption tests count on the first two
// sharing a page and on the gaps after them. The flags start cleared, and Refresh leaves section 1
// current.
void tst_PageComposition::init()
{
    m_flags = {};
    m_dir = new QTemporaryDir;
    m_book = OpenFixture(*m_dir, QStringLiteral("Veldrona.mdb"), RowsOnPages({3, 3, 5, 8, 12}));
    QVERIFY(m_book);
    m_records = std::make_unique<RecordSet>(*m_book);
    QVERIFY(m_records->Refresh());
}

// The record set was built on the book, and the book's file lies in the directory, so they go in
// that order. QTemporaryDir removes its files when deleted, and some platforms refuse to remove a
// file that is still open.
void tst_PageComposition::cleanup()
{
    m_records.reset();
    m_book.reset();
    delete m_dir;
    m_dir = nullptr;
}

// QVariant columns let a row pass a null as well as a text. Qt Test turns a bare string literal
// into a QString, so values for these columns have to be wrapped in QVariant, or their type would
// not agree with the column.
void tst_PageComposition::composesASection_data()
{
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("body");
    QTest::addColumn<QString>("paragraph");
    QTest::newRow("numeral and text") << QVariant("IV") << QVariant("Text.") << "IV. Text.\r\n\r\n";
    QTest::newRow("padded numeral is trimmed")
        << QVariant("  XIV   ") << QVariant("Text.") << "XIV. Text.\r\n\r\n";
    // The numeral is trimmed but the body is not: its two leading blanks come after the blank
    // behind the dot, which makes three, and its trailing blanks stay in front of the closing CR
    // LF pairs.
    QTest::newRow("body kept unchanged")
        << QVariant("I") << QVariant("  a\r\nb  ") << "I.   a\r\nb  \r\n\r\n";
    QTest::newRow("empty numeral") << QVariant("") << QVariant("Text.") << ". Text.\r\n\r\n";
    QTest::newRow("null numeral") << QVariant() << QVariant("Text.") << ". Text.\r\n\r\n";
    QTest::newRow("null body") << QVariant("V") << QVariant() << "V. \r\n\r\n";
}

void tst_PageComposition::composesASection()
{
    QFETCH(QVariant, roman);
    QFETCH(QVariant, body);
    QFETCH(QString, paragraph);
    QCOMPARE(ComposeSection(roman, body), paragraph);
}

// The limit itself still counts as fitting: 31500 characters pass unchanged and 31501 are the
// first to be cut.
void tst_PageComposition::limitsThePageText_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("short") << 10;
    QTest::newRow("exactly 31500") << 31500;
    QTest::newRow("31501") << 31501;
    QTest::newRow("far above") << 70000;
}

// The text runs through the alphabet so that a cut one place off would show. The last character
// kept, at index 31499, is 'n' (31499 % 26 = 13), and the first one dropped is 'o'.
void tst_PageComposition::limitsThePageText()
{
    QFETCH(int, length);
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(u'a' + i % 26);
    const QString shown = LimitPageText(text);
    if (length <= 31500) {
        QCOMPARE(shown, text);
        return;
    }
    // The limit applies to the page text alone. Separator and notice are added after the cut, so
    // the string shown is longer than 31500 characters.
    QCOMPARE(shown, text.left(31500) + "\r\n\r\n-----------------\r\n" + Warning);
    QVERIFY(!shown.endsWith(QLatin1Char('\n')));
}

// The caption's second page is that of the section following the last one shown, because the shown
// text may run on to there. Three sections from the first show pages 3, 3 and 5, but section IV
// begins on page 8, hence "pp.3-8". When both pages are equal the caption has "p." and one number.
void tst_PageComposition::composesPages_data()
{
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("first");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QString>("caption");

    QTest::newRow("one per page, next section on the same page")
        << 1 << 1 << QList<int>{1} << "Orisande - Section I  p.3";
    QTest::newRow("one per page, next section on another page")
        << 1 << 2 << QList<int>{2} << "Orisande - Section II  pp.3-5";
    QTest::newRow("three per page: to the page after the last shown")
        << 3 << 1 << QList<int>{1, 2, 3} << "Orisande - Section I  pp.3-8";
    // The walk runs out of rows here: sections IV and V are shown and none follows, so the range
    // ends on the page of the last section itself, 12.
    QTest::newRow("three per page at the second-to-last section")
        << 3 << 4 << QList<int>{4, 5} << "Orisande - Section IV  pp.8-12";
    QTest::newRow("last section") << 1 << 5 << QList<int>{5} << "Orisande - Section V  p.12";
    QTest::newRow("ten per page, fewer sections")
        << 10 << 1 << QList<int>{1, 2, 3, 4, 5} << "Orisande - Section I  pp.3-12";
}

void tst_PageComposition::composesPages()
{
    QFETCH(int, perPage);
    QFETCH(int, first);
    QFETCH(QList<int>, shown);
    QFETCH(QString, caption);
    RecordSet& records = *m_records;
    records.FindFirst(QStringLiteral("ID = %1").arg(first));

    const ComposedPage page = ComposePage(records, perPage, m_flags);
    QCOMPARE(page.error, QString());
    QCOMPARE(page.text, Paragraphs(shown));
    QVERIFY(!page.truncated);
    QCOMPARE(CurrentId(records), first); // back on the first section
    QVERIFY(!m_flags.WritingText);
    // Each section's body lies whole where the page text shows it.
    QCOMPARE(page.sections.size(), shown.size());
    // The offsets point into the joined text. With sections 1 and 2, "I. " puts the first body at
    // 3; its 15 characters, two CR LF pairs and "II. " put the second at 3 + 15 + 4 + 4 = 26. The
    // sizes were compared just before, so at(i) stays in range.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const PageSection& section = page.sections.at(i);
        QCOMPARE(section.body, QStringLiteral("Section %1 text.").arg(shown.at(i)));
        QCOMPARE(section.shownLength, int(section.body.size()));
        QCOMPARE(page.text.mid(section.bodyStart, section.shownLength), section.body);
    }
    const QString toPage = PageNumberText(page.toPage);
    // The numeral is read from the current row and the page from the result. They belong together
    // only because ComposePage has returned to the section it started from.
    QCOMPARE(AssignCaption(records.field(QStringLiteral("roman")), page.fromPage, toPage, false),
             caption);
}

// Shows that the flag and the wait cursor are already set when the first change is handled and
// still set when the walk comes back. A handler that redraws on a change can thus tell a walk from
// a move by the reader.
void tst_PageComposition::walkRunsWithWritingTextAndTheBusyPointer()
{
    RecordSet& records = *m_records;
    records.FindFirst(QStringLiteral("ID = 2"));
    HookProbe probe(records);
    QList<bool> writing;
    QList<bool> busy;
    // Runs inside each afterChange, the only moment at which the state during the walk can be
    // seen. overrideCursor returns null when no cursor is set, so the pointer is tested before its
    // shape.
    probe.onAfter = [&] {
        writing.append(m_flags.WritingText);
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busy.append(cursor && cursor->shape() == Qt::WaitCursor);
    };
    ComposePage(records, 3, m_flags);
    // Three moves ahead, then the bookmark back to section two, each nested.
    QCOMPARE(probe.take(), QStringList({"before:2", "after:3", "before:3", "after:4", "before:4",
                                        "after:5", "before:5", "after:2"}));
    QCOMPARE(writing, QList<bool>({true, true, true, true}));
    QCOMPARE(busy, QList<bool>({true, true, true, true}));
    QVERIFY(!m_flags.WritingText);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_PageComposition::composedTextAtTheDisplayLimit_data()
{
    QTest::addColumn<int>("extra");
    QTest::newRow("exactly 31500 characters") << 0;
    QTest::newRow("31501 characters") << 1;
}

// Sizes the first body so that the whole page comes to 31500 characters, plus one in the second
// row. The frame takes 3 + 4 for the first section and 4 + 6 + 4 for the second, which leaves
// 31479 for the first body.
void tst_PageComposition::composedTextAtTheDisplayLimit()
{
    QFETCH(int, extra);
    // "I. " + body + CR LF CR LF, then "II. " + body + CR LF CR LF.
    const QString second = QStringLiteral("Short.");
    const int firstBody = 31500 - 3 - 4 - (4 + int(second.size()) + 4) + extra;
    const auto book =
        OpenFixture(*m_dir, QStringLiteral("long.mdb"),
                    {{1, 3, QStringLiteral("I"), QString(firstBody, QLatin1Char('x')), QVariant()},
                     {2, 4, QStringLiteral("II"), second, QVariant()},
                     {3, 5, QStringLiteral("III"), QStringLiteral("Not shown."), QVariant()}});
    QVERIFY(book);
    RecordSet records(*book);
    QVERIFY(records.Refresh());
    const ComposedPage page = ComposePage(records, 2, m_flags);
    // With one character too many, the cut takes just the final LF of this text, and that alone is
    // enough to mark the page as truncated and add the notice.
    const QString whole =
        "I. " + QString(firstBody, QLatin1Char('x')) + "\r\n\r\nII. " + second + "\r\n\r\n";
    QCOMPARE(whole.size(), 31500 + extra);
    QCOMPARE(page.truncated, extra > 0);
    QCOMPARE(page.text,
             extra > 0 ? whole.left(31500) + "\r\n\r\n-----------------\r\n" + Warning : whole);
    // Section III is not part of the page, yet its page number ends the range, and cutting the
    // text does not change that.
    QCOMPARE(PageNumberText(page.toPage), QStringLiteral("5"));
}

// A page cut at the display limit shows the start of the body that crosses
// it and nothing of those after; the sections keep their whole bodies.
void tst_PageComposition::sectionsAtTheDisplayLimit()
{
    const QString first(31000, QLatin1Char('x'));
    const QString second(1000, QLatin1Char('y'));
    const auto book =
        OpenFixture(*m_dir, QStringLiteral("long.mdb"),
                    {{1, 3, QStringLiteral("I"), first, QVariant()},
                     {2, 4, QStringLiteral("II"), second, QVariant()},
                     {3, 5, QStringLiteral("III"), QStringLiteral("Not shown."), QVariant()}});
    QVERIFY(book);
    RecordSet records(*book);
    QVERIFY(records.Refresh());
    const ComposedPage page = ComposePage(records, 3, m_flags);
    QVERIFY(page.truncated);
    QCOMPARE(page.sections.size(), 3);
    // This comes to 31011, so 31500 - 31011 = 489 of the 1000 characters of the second body are
    // left on the page.
    const int secondStart = 3 + 31000 + 4 + 4; // "I. ", body, CR LF CR LF, "II. "
    QCOMPARE(page.sections.at(0).bodyStart, 3);
    QCOMPARE(page.sections.at(0).shownLength, 31000);
    QCOMPARE(page.sections.at(1).bodyStart, secondStart);
    QCOMPARE(page.sections.at(1).body, second);
    QCOMPARE(page.sections.at(1).shownLength, 31500 - secondStart);
    QCOMPARE(page.text.mid(secondStart, 31500 - secondStart), second.left(31500 - secondStart));
    // The third section lies wholly behind the cut: its length shown is 0 while its body is still
    // handed over complete.
    QCOMPARE(page.sections.at(2).body, QStringLiteral("Not shown."));
    QCOMPARE(page.sections.at(2).shownLength, 0);
}

// An empty and a null numeral are treated alike. The section text still gets its dot and blank,
// while the caption drops " - Section" altogether and goes straight from the title to the pages.
void tst_PageComposition::emptyNumeral()
{
    const auto book =
        OpenFixture(*m_dir, QStringLiteral("plain.mdb"),
                    {{1, 7, QStringLiteral(""), QStringLiteral("Preface."), QVariant()},
                     {2, 7, QVariant(), QStringLiteral("Foreword."), QVariant()},
                     {3, 9, QStringLiteral("I"), QStringLiteral("First."), QVariant()}});
    QVERIFY(book);
    RecordSet records(*book);
    QVERIFY(records.Refresh());
    const ComposedPage page = ComposePage(records, 2, m_flags);
    QCOMPARE(page.text, QStringLiteral(". Preface.\r\n\r\n. Foreword.\r\n\r\n"));
    QCOMPARE(AssignCaption(records.field(QStringLiteral("roman")), page.fromPage,
                           PageNumberText(page.toPage), false),
             QStringLiteral("Orisande  pp.7-9"));
    // Moves to the row whose numeral is null; the caption before this was made for the row with
    // the empty string.
    records.MoveNext();
    QCOMPARE(AssignCaption(records.field(QStringLiteral("roman")), QVariant(7), "7", false),
             QStringLiteral("Orisande  p.7"));
}

// The query holds sections 1, 3 and 5, so with two per page the next row is section 5 and the
// range would end on page 12. Sections next to each other in a query need not be neighbours in the
// book, and the caption then names just page 3.
void tst_PageComposition::queryPageNamesOnlyItsFirstPage()
{
    RecordSet& records = *m_records;
    // A new source takes effect with the Refresh that follows, which also makes the query's first
    // row current.
    records.setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE ID IN (1, 3, 5)"));
    QVERIFY(records.Refresh());
    m_flags.QueryActive = true;
    const ComposedPage page = ComposePage(records, 2, m_flags);
    QCOMPARE(page.text, Paragraphs({1, 3}));
    QCOMPARE(PageNumberText(page.toPage), QStringLiteral("12")); // section V follows in the query
    QCOMPARE(AssignCaption(records.field(QStringLiteral("roman")), page.fromPage,
                           PageNumberText(page.toPage), m_flags.QueryActive),
             QStringLiteral("Orisande - Section I  p.3"));
}

void tst_PageComposition::noCurrentRowComposesNothing()
{
    RecordSet& records = *m_records;
    records.MoveLast();
    records.MoveNext();
    // The probe is attached after the moves that lead past the end, so an empty list of events
    // means that composing itself made no move.
    HookProbe probe(records);
    const ComposedPage page = ComposePage(records, 3, m_flags);
    QVERIFY(!page.error.isEmpty());
    QCOMPARE(page.text, QString());
    QVERIFY(page.fromPage.isNull());
    QCOMPARE(probe.take(), QStringList());
    QVERIFY(records.EOF());
    QVERIFY(!m_flags.WritingText);
}

void tst_PageComposition::writingTextIsClearedWhenTheWalkFails()
{
    RecordSet& records = *m_records;
    // Refresh has already run in init, so the first change to meet this hook is the composer's own
    // first move.
    records.setAfterChange([] { throw std::runtime_error("reading the book failed"); });
    bool thrown = false;
    try {
        ComposePage(records, 3, m_flags);
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    // The exception must reach the caller, and flag and cursor must both be back by then. A flag
    // left set would keep later moves from redrawing the page.
    QVERIFY(thrown);
    QVERIFY(!m_flags.WritingText);
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Pages are compared as numbers: "012" stored as text equals "12" and is shown as 12. The numeral
// is taken as stored, so the two blanks after "IV" add to the two before "p.", unlike in the
// section text, where it is trimmed.
void tst_PageComposition::captions_data()
{
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("fromPage");
    QTest::addColumn<QString>("toPage");
    QTest::addColumn<bool>("queryActive");
    QTest::addColumn<QString>("caption");

    QTest::newRow("same page") << QVariant("IV") << QVariant(12) << "12" << false
                               << "Orisande - Section IV  p.12";
    QTest::newRow("different pages")
        << QVariant("IV") << QVariant(12) << "15" << false << "Orisande - Section IV  pp.12-15";
    QTest::newRow("query shows the first page only")
        << QVariant("IV") << QVariant(12) << "15" << true << "Orisande - Section IV  p.12";
    QTest::newRow("numeral as stored")
        << QVariant("IV  ") << QVariant(12) << "12" << false << "Orisande - Section IV    p.12";
    QTest::newRow("empty numeral")
        << QVariant("") << QVariant(3) << "5" << false << "Orisande  pp.3-5";
    QTest::newRow("null numeral") << QVariant() << QVariant(3) << "3" << false << "Orisande  p.3";
    QTest::newRow("page stored as text")
        << QVariant("I") << QVariant("012") << "12" << false << "Orisande - Section I  p.12";
}

void tst_PageComposition::captions()
{
    QFETCH(QVariant, roman);
    QFETCH(QVariant, fromPage);
    QFETCH(QString, toPage);
    QFETCH(bool, queryActive);
    QFETCH(QString, caption);
    QCOMPARE(AssignCaption(roman, fromPage, toPage, queryActive), caption);
}

// A page may come as an integer, a real number or text, and the result has neither decimals nor
// leading zeros. Null gives an empty string rather than "0".
void tst_PageComposition::pageNumbers_data()
{
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole number") << QVariant(qint64(346)) << "346";
    QTest::newRow("real number") << QVariant(12.0) << "12";
    QTest::newRow("text with a leading zero") << QVariant("07") << "7";
    QTest::newRow("null") << QVariant() << "";
}

void tst_PageComposition::pageNumbers()
{
    QFETCH(QVariant, page);
    QFETCH(QString, text);
    QCOMPARE(PageNumberText(page), text);
}

// A hit at offset 0 has to differ from no hit, which is -1. Case is ignored for accented letters
// too, but the accent itself counts, so "éden" finds "ÉDEN" and not "eden".
void tst_PageComposition::findsInThePage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("offset");

    QTest::newRow("hit at offset 0") << "Grace and mercy"
                                     << "grace" << 0 << 0;
    QTest::newRow("capitals find small letters") << "I. the Light shines"
                                                 << "LIGHT" << 0 << 7;
    QTest::newRow("accented capitals") << "Az ÉDEN kertje"
                                       << "éden" << 0 << 3;
    QTest::newRow("accent not dropped") << "Az eden kertje"
                                        << "éden" << 0 << -1;
    QTest::newRow("one character at offset 0") << "a page"
                                               << "A" << 0 << 0;
    // The offset is counted from the start of the page, not from where the search began: starting
    // at 1, the second "grace" is reported at 7.
    QTest::newRow("from skips an earlier hit") << "grace, grace"
                                               << "grace" << 1 << 7;
    QTest::newRow("absent") << "mercy"
                            << "grace" << 0 << -1;
    // QString::indexOf finds an empty text at the starting offset; here searching for nothing is
    // no hit.
    QTest::newRow("empty text") << "mercy"
                                << "" << 0 << -1;
    QTest::newRow("apostrophe") << "and it's so"
                                << "IT'S" << 0 << 4;
}

void tst_PageComposition::findsInThePage()
{
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, offset);
    QCOMPARE(FindInPage(page, text, from), offset);
}

// The cursor tests need a QGuiApplication, so the guiless main would not do. The moc file is
// included below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_PageComposition)
#include "tst_pagecomposition.moc"
