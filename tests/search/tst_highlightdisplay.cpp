// The highlights on the main window's page: the find text's occurrences and
// what a query in force matched, following every recomposition, above none
// of which the selection changes; the text window and printing show none.
#include "QueryDriver.h"
#include "SearchWindowHelpers.h"
#include "SpanPairs.h"
#include "common/HighlightColour.h"
#include "common/ProgramFlags.h"
#include "common/ui/TextBox.h"
#include "navigation/ui/NavigatorBar.h"
#include "output/ui/PrintText.h"
#include "output/ui/frmTempWindow.h"
#include "search/PageHighlights.h"
#include "settings/SettingsRecord.h"
#include "settings/ui/ApplyDisplaySettings.h"
#include "settings/ui/DisplayCommands.h"
#include "shell/ui/MainWindowViews.h"
#include "support/DrawnColours.h"
#include "support/FocusKeys.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>

using namespace orisande;
using namespace orisande::test;

namespace {

// The runs the page box draws as extra selections, in its text's offsets.
Spans drawnRuns(TextBox* box)
{
    // Collects what is handed to the widget for drawing, which can be less than highlights() holds
    // when part of the page is out of view.
    Spans runs;
    const QString text = box->text();
    for (const QTextEdit::ExtraSelection& selection : box->extraSelections()) {
        // Widget positions count a line break as one character, the text as two.
        const QString before = box->toPlainText().left(selection.cursor.selectionStart());
        // Each line break before the run adds one. In "I. Grace\r\nopens the book.\r\n\r\nII.
        // grace." the second "grace" is at widget position 30, and three breaks before it make
        // that 33.
        const int start = int(before.size() + before.count(QLatin1Char('\n')));
        const QString inside = selection.cursor.selectedText();
        // selectedText() gives a paragraph break as U+2029 instead of a newline, so that is the
        // character counted here.
        runs.append({start, int(inside.size() + inside.count(QChar::ParagraphSeparator))});
    }
    return runs;
}

// Every highlighted run holds the find text, whatever its letter case.
bool runsHold(TextBox* box, const QString& find)
{
    // An empty list passes too, so a caller has to check the number of runs as well.
    for (const TextSpan& span : box->highlights()) {
        if (box->text().mid(span.start, span.length).compare(find, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Sends one key event per character, so the page reacts after each of them as it does to real
// typing. The line edit inserts the text carried by the event, which is why the key code may stay
// unknown.
void typeInto(QWidget* widget, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Where the page box draws the text's characters [start, start + length)
// (on one line).
QRect runRect(TextBox* box, int start, int length)
{
    // Takes widget positions, which equal text offsets only while no line break comes before them.
    // The result is in viewport coordinates, the same as an image grabbed from the viewport.
    QTextCursor cursor(box->document());
    cursor.setPosition(start);
    const QRect from = box->cursorRect(cursor);
    cursor.setPosition(start + length);
    const QRect to = box->cursorRect(cursor);
    // The small inset keeps the edges of the run, where neighbouring background may show, out of
    // the count.
    return QRect(QPoint(from.left() + 2, from.top() + 1), QPoint(to.left() - 2, to.bottom() - 1));
}

// The colour the page box draws behind its last highlighted run (a page
// written with a find text selects the first hit, drawn as the selection).
QColor drawnHighlight(TextBox* box)
{
    if (box->highlights().isEmpty())
        return QColor();
    const TextSpan last = box->highlights().constLast();
    return MostDrawnColour(Drawn(box->viewport()), runRect(box, last.start, last.length));
}

// Long sections, so that a page runs far below the page box.
QVector<BookRow> longRows()
{
    // Only the first row gets the long body. Each of its 120 lines holds "grace" once, so the page
    // has exactly 120 hits.
    QVector<BookRow> rows = MainWindowFixture::SimpleRows(3);
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Line %1 of the long section, with grace.").arg(i);
    rows[0].body = lines.join(QStringLiteral("\r\n"));
    return rows;
}

} // namespace

// The window, the fixture and the steps for the query dialog are inherited from QueryDriver.
// QObject has to stay the first base, as moc requires.
class HighlightDisplayTest final : public QObject, public QueryDriver
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    // When this check fails, Qt Test does not run the test function, so the tests can use m_window
    // without checking it again.
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    void typedFindTextIsHighlighted();
    void selectionAndTextStayAsTheyWere_data();
    void selectionAndTextStayAsTheyWere();
    void aFindKeepsItsSelectionAboveTheHighlights();
    void selectionIsDrawnAboveTheHighlight();
    void highlightsFollowPagingAndSectionsPerPage();
    void queryShowsWhatMadeEachSectionMatch();
    void unQueryLeavesTheFindTextOnly();
    void optionsGiveTheHighlightTheNewColours();
    void runsBelowTheBoxAreDrawnWhenScrolledTo();
    void textWindowShowsNoHighlight();
    void printingShowsNoHighlight();
};

void HighlightDisplayTest::typedFindTextIsHighlighted()
{
    TextBox* page = test::txtMain(m_window);
    // Page one: "I. Grace opens the book. Light and grace."
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTest::mouseClick(test::txtFind(m_window), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), test::txtFind(m_window));
    typeInto(QApplication::focusWidget(), QStringLiteral("g"));
    QVERIFY(page->highlights().isEmpty()); // one character: nothing yet
    typeInto(QApplication::focusWidget(), QStringLiteral("RACE"));
    QCOMPARE(pairs(page->highlights()), (Spans{{3, 5}, {35, 5}}));
    QCOMPARE(drawnRuns(page), (Spans{{3, 5}, {35, 5}}));
    // The colours of the display settings: white on blue.
    QCOMPARE(drawnHighlight(page), HighlightColour(Qt::blue, Qt::white));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(test::txtFind(m_window)->text(), QStringLiteral("g"));
    QVERIFY(page->highlights().isEmpty());
    QVERIFY(page->extraSelections().isEmpty());
}

// Offsets count a line break as two characters. The last row starts at the "o" of "opens", and its
// 20 characters are the 15 of "opens the book.", two line breaks and the first "I" of "II.".
void HighlightDisplayTest::selectionAndTextStayAsTheyWere_data()
{
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::newRow("caret at the start") << 0 << 0;
    QTest::newRow("caret inside a run") << 5 << 0;
    QTest::newRow("selection over a run") << 3 << 5;
    QTest::newRow("selection across a line break") << 10 << 20;
}

// Works on a text box of its own, without the main window, and compares its state before and after
// setHighlights.
void HighlightDisplayTest::selectionAndTextStayAsTheyWere()
{
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    TextBox box;
    const QString text = QStringLiteral("I. Grace\r\nopens the book.\r\n\r\nII. grace.");
    box.setText(text);
    box.setReadOnly(true);
    box.resize(400, 200);
    box.show();
    // The start is set before the length, because the length is counted from it.
    box.setSelStart(selStart);
    box.setSelLength(selLength);
    int edits = 0;
    // Connected after the text is set, so that the counter covers only what setHighlights causes.
    connect(&box, &TextBox::textEdited, &box, [&edits] { ++edits; });
    // Extra selections are not part of the document, so drawing them must leave undo and the
    // modified mark untouched.
    const bool undo = box.document()->isUndoAvailable();

    box.setHighlights(FindTextSpans(text, QStringLiteral("grace")), QColor(Qt::yellow));

    QCOMPARE(pairs(box.highlights()), (Spans{{3, 5}, {33, 5}}));
    QCOMPARE(drawnRuns(&box), (Spans{{3, 5}, {33, 5}}));
    QCOMPARE(box.SelStart(), selStart);
    QCOMPARE(box.SelLength(), selLength);
    QCOMPARE(box.text(), text);
    QCOMPARE(box.document()->isUndoAvailable(), undo);
    QVERIFY(!box.document()->isModified());
    QCOMPARE(edits, 0);
    // A new text drops the old runs.
    box.setText(QStringLiteral("grace"));
    QVERIFY(box.highlights().isEmpty());
    QVERIFY(box.extraSelections().isEmpty());
}

// "&Next" selects the hit exactly as it does without highlights.
void HighlightDisplayTest::aFindKeepsItsSelectionAboveTheHighlights()
{
    test::txtFind(m_window)->setText(QStringLiteral("grace"));
    QTest::mouseClick(test::cmdFind(m_window, 0), Qt::LeftButton);
    // The page search starts at no hit on a fresh page: section III is next.
    QCOMPARE(CurrentId(m_window), qint64(3));
    TextBox* page = test::txtMain(m_window);
    QCOMPARE(page->text(),
             QStringLiteral("III. Justice and grace walk together; God's grace abounds.\r\n\r\n"));
    QCOMPARE(page->SelStart(), 17);
    QCOMPARE(page->SelLength(), 5);
    QCOMPARE(pairs(page->highlights()), (Spans{{17, 5}, {44, 5}}));
    QTest::mouseClick(test::cmdFind(m_window, 0), Qt::LeftButton);
    QCOMPARE(CurrentId(m_window), qint64(3));
    // The second press moves only the selection, to the other hit on the same page; the highlights
    // stay the same.
    QCOMPARE(page->SelStart(), 44);
    QCOMPARE(page->SelLength(), 5);
    QCOMPARE(pairs(page->highlights()), (Spans{{17, 5}, {44, 5}}));
}

void HighlightDisplayTest::selectionIsDrawnAboveTheHighlight()
{
    test::txtFind(m_window)->setText(QStringLiteral("grace"));
    TextBox* page = test::txtMain(m_window);
    QVERIFY(clickInto(page));
    page->setSelStart(35);
    page->setSelLength(5);
    const QImage image = page->viewport()->grab().toImage();
    const QColor soft = HighlightColour(Qt::blue, Qt::white);
    const QColor selection = page->palette().color(QPalette::Active, QPalette::Highlight);
    QVERIFY(soft.isValid() && soft != selection);
    const QRect first = runRect(page, 3, 5);
    const QRect selected = runRect(page, 35, 5);
    QVERIFY(!first.isEmpty() && !selected.isEmpty());
    // Between the letters lies the background each run is drawn on.
    QVERIFY(PixelsOf(image, soft, first) > first.width() * first.height() / 3);
    QCOMPARE(PixelsOf(image, selection, first), 0);
    QVERIFY(PixelsOf(image, selection, selected) > selected.width() * selected.height() / 3);
    QCOMPARE(PixelsOf(image, soft, selected), 0);
}

void HighlightDisplayTest::highlightsFollowPagingAndSectionsPerPage()
{
    test::txtFind(m_window)->setText(QStringLiteral("light"));
    TextBox* page = test::txtMain(m_window);
    QCOMPARE(pairs(page->highlights()), (Spans{{25, 5}}));
    GoToSection(m_window, 6);
    QVERIFY(page->highlights().isEmpty()); // "árbol grows; the garden of knowledge."
    QTest::mouseClick(
        test::navigator(m_window)->findChild<QToolButton*>(QStringLiteral("datMainNext")),
        Qt::LeftButton);
    QCOMPARE(CurrentId(m_window), qint64(7));
    // "VII. Knowledge is light; knowledge is power."
    QCOMPARE(pairs(page->highlights()), (Spans{{18, 5}}));

    SectionsPerPageCommand(m_window->views().display, 5);
    QCOMPARE(CurrentId(m_window), qint64(7));
    const TextSpans spans = page->highlights();
    QCOMPARE(pairs(spans), pairs(FindTextSpans(page->text(), QStringLiteral("light"))));
    QCOMPARE(spans.size(), 2); // in VII and in XI
    QVERIFY(runsHold(page, QStringLiteral("light")));
    QCOMPARE(drawnRuns(page), pairs(spans));
}

// light OR mercy AND justice: section XI holds light and mercy but no
// justice, so light made it match and mercy did not.
void HighlightDisplayTest::queryShowsWhatMadeEachSectionMatch()
{
    frmQuery* dialog = openQuery();
    QVERIFY(dialog);
    // "OA" puts OR between the first two texts and AND between the last two. AND binds tighter:
    // light OR (mercy AND justice) gives 1, 7 and 11 for light, and 2 and 8 for the pair. Read
    // from left to right it would give only 2 and 8.
    fill(dialog, {QStringLiteral("light"), QStringLiteral("mercy"), QStringLiteral("just?ce")},
         QStringLiteral("OA"));
    pressOk(dialog);
    QVERIFY(m_window->flags().QueryActive);
    QCOMPARE(RowsOf(m_window), (IdList{1, 2, 7, 8, 11}));

    TextBox* page = test::txtMain(m_window);
    QCOMPARE(CurrentId(m_window), qint64(1));
    QCOMPARE(pairs(page->highlights()), (Spans{{25, 5}})); // "Light"

    GoToSection(m_window, 2); // "II. Mercy is the root of justice."
    // Both halves of the AND are shown, and the run for "just?ce" covers the seven letters of
    // "justice" that the pattern matched.
    QCOMPARE(pairs(page->highlights()), (Spans{{4, 5}, {25, 7}}));

    GoToSection(m_window, 11); // "XI. Final words on mercy and light."
    // Proves that "mercy" is on this page, so that its missing highlight below means something.
    QCOMPARE(page->text().indexOf(QStringLiteral("mercy")), 19);
    QCOMPARE(pairs(page->highlights()), (Spans{{29, 5}}));

    // The find text adds its own hits.
    test::txtFind(m_window)->setText(QStringLiteral("words"));
    // The hits of both sources form one list ordered by start: "words" at 10 from the find box
    // comes before "light" at 29 from the query.
    QCOMPARE(pairs(page->highlights()), (Spans{{10, 5}, {29, 5}}));
    QCOMPARE(drawnRuns(page), (Spans{{10, 5}, {29, 5}}));
}

void HighlightDisplayTest::unQueryLeavesTheFindTextOnly()
{
    frmQuery* dialog = openQuery();
    QVERIFY(dialog);
    fill(dialog, {QStringLiteral("grace")});
    pressOk(dialog);
    QVERIFY(m_window->flags().QueryActive);
    // A word other than the queried one, so that each run can be traced to its source: 3 and 35
    // come from the query and 19 from the find box.
    test::txtFind(m_window)->setText(QStringLiteral("book"));
    TextBox* page = test::txtMain(m_window);
    // "I. Grace opens the book. Light and grace."
    QCOMPARE(pairs(page->highlights()), (Spans{{3, 5}, {19, 4}, {35, 5}}));

    QTest::mouseClick(test::cmdQuery(m_window, 1), Qt::LeftButton);
    QVERIFY(!m_window->flags().QueryActive);
    // Section 1 stays current, so the shorter list comes from the ended query and not from another
    // page.
    QCOMPARE(CurrentId(m_window), qint64(1));
    QCOMPARE(pairs(page->highlights()), (Spans{{19, 4}}));
}

void HighlightDisplayTest::optionsGiveTheHighlightTheNewColours()
{
    test::txtFind(m_window)->setText(QStringLiteral("grace"));
    TextBox* page = test::txtMain(m_window);
    const QColor onBlue = drawnHighlight(page);
    QCOMPARE(onBlue, HighlightColour(Qt::blue, Qt::white));

    m_fixture.settings().Settings.ForeColor = 0x000000; // black
    m_fixture.settings().Settings.BackColor = 0xFFFFFF; // on white
    m_window->ApplyDisplaySettings();
    const QColor onWhite = drawnHighlight(page);
    QCOMPARE(onWhite, HighlightColour(Qt::white, Qt::black));
    QVERIFY(onWhite != onBlue);
    QCOMPARE(pairs(page->highlights()), (Spans{{3, 5}, {35, 5}}));
}

void HighlightDisplayTest::runsBelowTheBoxAreDrawnWhenScrolledTo()
{
    // init() has already opened the usual small book, which has to be closed before the fixture
    // starts again with the long one.
    stop();
    m_window = m_fixture.start(longRows());
    QVERIFY(m_window);
    test::txtFind(m_window)->setText(QStringLiteral("grace"));
    TextBox* page = test::txtMain(m_window);
    QCOMPARE(page->highlights().size(), 120);
    // Without something to scroll, every run would be in view and the test would show nothing.
    QVERIFY(page->verticalScrollBar()->maximum() > 0);
    const Spans all = pairs(page->highlights());
    Spans drawn = drawnRuns(page);
    QVERIFY(!drawn.isEmpty());
    // highlights() lists all 120 runs, but only those near the visible part are handed to the
    // widget.
    QVERIFY(!drawn.contains(all.last())); // far below the box

    // Scrolling alone has to bring in the runs of the new view and drop the first one, with no
    // change of text.
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    drawn = drawnRuns(page);
    QVERIFY(drawn.contains(all.last()));
    QVERIFY(!drawn.contains(all.first()));
    // Whatever is drawn must be one of the known runs, so a wrongly converted position fails here.
    for (const auto& run : drawn)
        QVERIFY(all.contains(run));
    QCOMPARE(pairs(page->highlights()), all);
}

void HighlightDisplayTest::textWindowShowsNoHighlight()
{
    test::txtFind(m_window)->setText(QStringLiteral("grace"));
    // Makes sure that there is a highlight which could have been carried over to the text window.
    QVERIFY(!test::txtMain(m_window)->extraSelections().isEmpty());
    press(Qt::Key_N, Qt::ControlModifier);
    frmTempWindow* textWindow = nullptr;
    // The window may open with a delay, so the search is repeated until it is found; the inner
    // parentheses mark the assignment as intended.
    QTRY_VERIFY((textWindow = OpenWindow<frmTempWindow>(QStringLiteral("frmTempWindow"))));
    auto* box = textWindow->findChild<QPlainTextEdit*>(QStringLiteral("txtTempWindow"));
    QVERIFY(box);
    QCOMPARE(box->toPlainText(), QStringLiteral("I. Grace opens the book. Light and grace.\n\n"));
    QVERIFY(box->extraSelections().isEmpty());
    // A highlight could also have been written into the text as character format, which
    // extraSelections() would not show, so the background of each fragment is checked too.
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            QCOMPARE(fragment.fragment().charFormat().background().style(), Qt::NoBrush);
    }
}

// The page prints black on white: nothing of the reader's blue nor of the
// highlight drawn on it.
void HighlightDisplayTest::printingShowsNoHighlight()
{
    test::txtFind(m_window)->setText(QStringLiteral("grace"));
    QVERIFY(!test::txtMain(m_window)->extraSelections().isEmpty());
    QTemporaryDir dir;
    // Output goes to a PDF file in a temporary folder, so the test needs no real printer.
    QPrinter& printer = m_window->printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    // The answer has to be queued before the shortcut, because the print dialog asks for it while
    // the key press is handled.
    m_fixture.dialogs().printAnswers.enqueue(1);
    press(Qt::Key_P, Qt::ControlModifier);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("page.pdf"))));

    QProcess raster;
    // Needs the pdftoppm program on the search path. With -singlefile it adds no page number, so
    // the picture is page.png, and 60 dots per inch keep the pixel loop short.
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("page.pdf")),
                  dir.filePath(QStringLiteral("page"))});
    // Also returns false when the program could not be started, so a missing tool fails the test
    // here.
    QVERIFY(raster.waitForFinished(60000));
    QCOMPARE(raster.exitCode(), 0);
    const QImage image(dir.filePath(QStringLiteral("page.png")));
    QVERIFY(!image.isNull());
    int ink = 0;
    int tinted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ink += c.lightness() < 128 ? 1 : 0;
            // Grey has equal channels, so black text and its smoothed edges stay at or near 0,
            // while pure yellow (255, 255, 0) gives 255. The margin of 40 allows for small
            // rounding differences.
            tinted += std::max({c.red(), c.green(), c.blue()}) -
                                  std::min({c.red(), c.green(), c.blue()}) >
                              40
                          ? 1
                          : 0;
        }
    }
    // A blank page would have no tinted pixels either, so the absence of colour counts only
    // together with this check.
    QVERIFY(ink > 0); // the text was printed
    QCOMPARE(tinted, 0);
}

QTEST_MAIN(HighlightDisplayTest)
#include "tst_highlightdisplay.moc"
