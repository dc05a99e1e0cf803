/*
 * Checks printing at three levels: the composed text with its reference line, the drawing of lines
 * into a box on an image, and whole print jobs written to PDF files and read back. Drawing reports
 * how many lines a sheet took and where the next one starts, and the tests follow that from sheet
 * to sheet until the text is complete. The print jobs share one printer, whose output file has to
 * be set before each job, while scripted dialogs supply the number of copies or a cancel and
 * record messages. After the jobs the tests also look for print windows left behind.
 */
#include "common/Twips.h"
#include "output/PageReference.h"
#include "output/PdfText.h"
#include "output/PrintLayout.h"
#include "output/ui/PrintText.h"
#include "output/ui/ProgramPrinter.h"
#include "output/ui/frmPrint.h"
#include "support/DrawnColours.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace orisande;
using orisande::test::PdfInfo;
using orisande::test::PdfLines;
using orisande::test::ScriptedDialogs;

namespace {

// Two paragraphs with an empty line between them, which has to survive into the print.
const QString PageText =
    QStringLiteral("I. The first section of the page.\r\n\r\nII. The second one.");

// Qt's list of top-level widgets includes hidden ones, so a count of 0 means the print windows are
// destroyed and not merely out of sight.
int framesOnScreen()
{
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        count += window->objectName() == QStringLiteral("frmPrint") ? 1 : 0;
    return count;
}

// There is no break after the last line, so the text has exactly `count` lines: 200 asked for, 200
// counted by the layout.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Line %1 of the long page").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

// Tells whether a pixel in the area differs from pure white, so the image must have been filled
// with white before drawing. QRect's bottom() and right() are the last row and column inside,
// hence the <= in both loops. The area has to lie within the image; an empty one gives false.
bool hasInk(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
        }
    }
    return false;
}

} // namespace

// The tests that print go through the real print code with a PDF file in place of paper. The
// layout tests draw on an image instead, where single pixels can be looked at.
class PrintTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { orisande::test::PrepareTestEnvironment(); }
    // Runs before each test. The printer outlives the single test, so a changed copy count or
    // paper size is put back here, and new dialogs start with no queued answers and no recorded
    // requests.
    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        QVERIFY(m_dir.isValid());
        QPrinter& printer = m_printer.printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setCopyCount(1);
    }

    void composesThePrintText_data();
    void composesThePrintText();
    void layoutKeepsToTheBox_data();
    void layoutKeepsToTheBox();
    void nothingIsDrawnBelowTheBox();
    void printWindowIsAWhitePageOfItsSize();
    void printsTextEmptyLineAndReference();
    void sheetsGoOnWhereTheLastOneStopped();
    void longPageGoesOnOverSheets_data();
    void longPageGoesOnOverSheets();
    void copiesAndOrientationReachThePrinter();
    void cancelPrintsNothing();
    void twoPrintsInARowLeaveNoWindow();
    void severalTextsGiveOnePageEach();
    void eachTextStartsASheetOfItsOwn();
    void previewShowsTheSheetsOfThePrint();
    void printerFailureIsReported();

private:
    QString pdf(const QString& name) const { return m_dir.filePath(name); }
    // Prints one page text the way a reader would, with the dialog answered by `copies`. File name
    // and answer must both be in place before PrintPage, which asks and prints within the call;
    // callers read the file straight afterwards.
    void printTo(const QString& file, int copies, const QString& text, const QVariant& page)
    {
        m_printer.printer().setOutputFileName(file);
        m_dialogs->printAnswers.enqueue(copies);
        PrintPage(*m_dialogs, m_printer.printer(), nullptr, text, page);
    }

    std::unique_ptr<ScriptedDialogs> m_dialogs; // fresh for each test
    // Shared by the whole class. Its output file name stays until the next test sets another.
    ProgramPrinter m_printer;
    // Removed with its files when the test object goes. cancelPrintsNothing relies on a name no
    // other test writes to.
    QTemporaryDir m_dir;
};

void PrintTest::composesThePrintText_data()
{
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QString>("expected");
    QTest::newRow("page number") << QVariant(23) << PageText + "\r\n\r\nOrisande p.23";
    // A page without a number still gets its reference line, which then ends after "p.".
    QTest::newRow("null page") << QVariant() << PageText + "\r\n\r\nOrisande p.";
}

void PrintTest::composesThePrintText()
{
    QFETCH(QVariant, page);
    QFETCH(QString, expected);
    QCOMPARE(ComposePrintText(PageText, page), expected);
}

void PrintTest::layoutKeepsToTheBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("complete");
    // A CR LF pair is one break, so two pairs in a row make three lines, the empty one in the
    // middle counted as well.
    QTest::newRow("three short lines fit") << QStringLiteral("one\r\n\r\nthree") << 3 << true;
    QTest::newRow("an empty text is one line") << QString() << 1 << true;
    QTest::newRow("LF and CR break lines too") << QStringLiteral("a\nb\rc") << 3 << true;
    // 200 lines in a box of 540 pixels would leave 2.7 pixels for each, so the text cannot fit.
    QTest::newRow("long text is cut") << numberedLines(200) << 200 << false;
}

void PrintTest::layoutKeepsToTheBox()
{
    QFETCH(QString, text);
    QFETCH(int, total);
    QFETCH(bool, complete);
    QImage image(800, 800, QImage::Format_RGB32);
    // A font size in points turns into pixels through the resolution of the image. Setting it here
    // keeps the line height independent of the screen: 3780 dots per metre times 0.0254 is 96 dots
    // per inch.
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The box has the size of the print window's text box: 11250 by 8100 twips at 15 twips a pixel
    // (1440 / 96) is 750 by 540.
    const PrintedLines lines = DrawTextInBox(painter, text, PrintFont(), QRectF(10, 10, 750, 540));
    QCOMPARE(lines.total, total);
    QCOMPARE(lines.complete(), complete);
    // Holds for the empty text too, whose one line counts as drawn.
    QVERIFY(lines.drawn > 0);
    QVERIFY(lines.drawn <= lines.total);
}

// Cuts off in the middle of a wrapped paragraph and then searches the image outside the box for
// stray pixels.
void PrintTest::nothingIsDrawnBelowTheBox()
{
    QImage image(600, 400, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    const QRect box(20, 20, 300, 105);
    {
        // The inner block ends the painter before the pixels are examined.
        QPainter painter(&image);
        // One paragraph that wraps far beyond the box, and more after it.
        const QString text = QString(QStringLiteral("wrapping words ")).repeated(80) +
                             QStringLiteral("\r\n") + numberedLines(20);
        const PrintedLines lines = DrawTextInBox(painter, text, PrintFont(), box);
        QVERIFY(!lines.complete());
        // The first paragraph alone, 1,200 characters in a width of 300 pixels, overflows the box.
        // Two or more drawn lines therefore have to be wrapped lines, not paragraphs.
        QVERIFY(lines.drawn >= 2);
    }
    QVERIFY(hasInk(image, box));
    // The box ends at row 124 (20 + 105 - 1), so this looks at rows 125 to 399 over the full
    // width. The check to the right starts at column 321 and leaves out column 320, next to the
    // box's last column 319.
    QVERIFY(!hasInk(image,
                    QRect(0, box.bottom() + 1, image.width(), image.height() - box.bottom() - 1)));
    QVERIFY(
        !hasInk(image, QRect(box.right() + 2, 0, image.width() - box.right() - 2, image.height())));
}

void PrintTest::printWindowIsAWhitePageOfItsSize()
{
    frmPrint form;
    QCOMPARE(form.objectName(), QStringLiteral("frmPrint"));
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(form.size(), TwipsSize(11400, 8775));
    auto* box = form.findChild<QPlainTextEdit*>(QStringLiteral("txtPrint"));
    QVERIFY(box);
    // White all over, the margin around the box and the empty box alike.
    const QImage drawn = test::Drawn(&form);
    QCOMPARE(test::PixelsOf(drawn, QColor(Qt::white)), drawn.width() * drawn.height());
    QCOMPARE(box->geometry(), TwipsRect(105, 105, 11250, 8100));
    QCOMPARE(box->frameShape(), QFrame::NoFrame);
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box->font().family(), QStringLiteral("Arial"));
    QCOMPARE(box->font().pointSizeF(), 11.25);
    QVERIFY(box->font().bold());
    // CR LF goes in, and the text box hands back a single LF for the break.
    form.setText(QStringLiteral("a\r\nb"));
    QCOMPARE(box->toPlainText(), QStringLiteral("a\nb"));
}

void PrintTest::printsTextEmptyLineAndReference()
{
    const QString file = pdf(QStringLiteral("page.pdf"));
    printTo(file, 1, PageText, 23);
    QCOMPARE(m_dialogs->printRequests, 1);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("1"));
    const QStringList expected = {QStringLiteral("I. The first section of the page."), QString(),
                                  QStringLiteral("II. The second one."), QString(),
                                  QStringLiteral("Orisande p.23")};
    QCOMPARE(PdfLines(file), expected);

    // pdffonts is a separate program that has to be installed. If it cannot be started,
    // waitForFinished returns false and the test fails here. A bold face in its list shows that
    // the weight reached the file.
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {file});
    QVERIFY(fonts.waitForFinished(60000));
    const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
    QVERIFY2(fontList.contains(QStringLiteral("Bold")), qPrintable(fontList));
}

void PrintTest::sheetsGoOnWhereTheLastOneStopped()
{
    QImage image(800, 800, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    const QString text = numberedLines(90);
    QList<int> firsts;
    int drawn = 0;
    PrintedLines sheet;
    do {
        image.fill(Qt::white);
        sheet = DrawTextInBox(painter, text, PrintFont(), QRectF(10, 10, 750, 540), sheet.next());
        firsts << sheet.first;
        drawn += sheet.drawn;
        QVERIFY(sheet.drawn > 0);
        QVERIFY(hasInk(image, QRect(10, 10, 750, 30))); // each sheet starts at the box's top
    } while (!sheet.complete() && firsts.size() < 20);
    QCOMPARE(sheet.total, 90);
    QCOMPARE(drawn, 90); // every line once
    // Three starts are needed to compare two full sheets. If 31 lines fitted, the starts would be
    // 0, 31 and 62, and 62 - 31 must equal 31. The last sheet may be shorter and is not compared,
    // as no start follows it.
    QVERIFY(firsts.size() >= 3);
    QCOMPARE(firsts.constFirst(), 0);
    // Full sheets hold the same number of lines.
    for (int i = 2; i < firsts.size(); ++i)
        QCOMPARE(firsts.at(i) - firsts.at(i - 1), firsts.at(1));
}

namespace {

// About `characters` characters of numbered words in paragraphs of `perParagraph` words.
QStringList numberedWords(int characters)
{
    QStringList words;
    // The length counts a space after each word, 9 characters in all. For 7,600 that gives 845
    // words (7,605), joined to 7,604 characters; for 20,000 it gives 2,223 words. The joined text
    // thus never falls below the number asked for.
    for (int i = 1, length = 0; length < characters; ++i) {
        words << QStringLiteral("word%1").arg(i, 4, 10, QLatin1Char('0'));
        length += int(words.constLast().size()) + 1;
    }
    return words;
}

// mid() shortens the last group by itself: 845 words in groups of 120 become seven full paragraphs
// and one of 5 words. `perParagraph` must be above 0, or the loop would not advance.
QString wordsIntoParagraphs(const QStringList& words, int perParagraph)
{
    QStringList paragraphs;
    for (qsizetype i = 0; i < words.size(); i += perParagraph)
        paragraphs << words.mid(i, perParagraph).join(QLatin1Char(' '));
    return paragraphs.join(QStringLiteral("\r\n"));
}

// Drops line ends and empty lines, so texts can be compared word by word wherever the lines were
// wrapped.
QStringList wordsOf(const QStringList& lines)
{
    return lines.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

void PrintTest::longPageGoesOnOverSheets_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("perParagraph");
    QTest::addColumn<int>("fewestSheets");
    QTest::newRow("7,600 characters in long paragraphs") << 7600 << 120 << 2;
    // 845 words make 169 short paragraphs, so here the number of lines fills the sheets and not
    // the wrapping.
    QTest::newRow("7,600 characters, five words a line") << 7600 << 5 << 3;
    // 2,223 words stay below the group size and form a single paragraph, which has to be split
    // between sheets.
    QTest::newRow("one paragraph of 20,000 characters") << 20000 << 100000 << 3;
}

void PrintTest::longPageGoesOnOverSheets()
{
    QFETCH(int, characters);
    QFETCH(int, perParagraph);
    QFETCH(int, fewestSheets);
    const QStringList words = numberedWords(characters);
    const QString text = wordsIntoParagraphs(words, perParagraph);
    QVERIFY(text.size() >= characters);
    const QString file = pdf(QStringLiteral("long.pdf"));
    printTo(file, 1, text, 40);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(framesOnScreen(), 0);

    const int sheets = PdfInfo(file, QStringLiteral("Pages")).toInt();
    QVERIFY2(sheets >= fewestSheets, qPrintable(QString::number(sheets)));
    // Every word once, in order, then the reference line once, at the end of
    // the last sheet.
    QStringList printed;
    // Lines found on each sheet, first sheet at index 0. The comparison at the end leaves out the
    // last sheet, which may be partly filled; with two sheets it has nothing to compare.
    QList<int> linesPerSheet;
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        const QStringList lines = PdfLines(file, sheet);
        QVERIFY(!lines.isEmpty());
        linesPerSheet << int(lines.size());
        printed += wordsOf(lines);
        if (sheet < sheets)
            QVERIFY(!lines.join('\n').contains(QStringLiteral("Orisande")));
        else
            QCOMPARE(lines.constLast(), QStringLiteral("Orisande p.40"));
    }
    const QStringList reference = {QStringLiteral("Orisande"), QStringLiteral("p.40")};
    QCOMPARE(printed, words + reference);
    // Every full sheet holds as many lines as the first: the same box.
    for (int sheet = 1; sheet < sheets - 1; ++sheet)
        QCOMPARE(linesPerSheet.at(sheet), linesPerSheet.constFirst());
}

void PrintTest::copiesAndOrientationReachThePrinter()
{
    QPrinter& printer = m_printer.printer();
    // Set on purpose against what is expected: the print itself has to turn the printer to
    // portrait.
    printer.setPageOrientation(QPageLayout::Landscape);
    const QString file = pdf(QStringLiteral("copies.pdf"));
    printTo(file, 3, PageText, 7);
    QCOMPARE(printer.copyCount(), 3);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    // A4 upright is 210 by 297 mm, or 595 by 842 points. Only the start is compared because more
    // text may follow the numbers.
    QVERIFY2(PdfInfo(file, QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842")),
             qPrintable(PdfInfo(file, QStringLiteral("Page size"))));

    QPrinter other;
    other.setPageOrientation(QPageLayout::Landscape);
    SetupPrinter(other, 4);
    QCOMPARE(other.copyCount(), 4);
    QCOMPARE(other.pageLayout().orientation(), QPageLayout::Portrait);
}

void PrintTest::cancelPrintsNothing()
{
    const QString file = pdf(QStringLiteral("cancelled.pdf"));
    m_printer.printer().setOutputFileName(file);
    // An answer without a value is a cancelled dialog, as distinct from a number of copies.
    m_dialogs->printAnswers.enqueue(std::nullopt);
    PrintPage(*m_dialogs, m_printer.printer(), nullptr, PageText, 3);
    QCOMPARE(m_dialogs->printRequests, 1);
    QVERIFY(m_dialogs->messages.isEmpty());
    QVERIFY(!QFile::exists(file));
    QCOMPARE(framesOnScreen(), 0);
}

void PrintTest::twoPrintsInARowLeaveNoWindow()
{
    const QString first = pdf(QStringLiteral("first.pdf"));
    const QString second = pdf(QStringLiteral("second.pdf"));
    printTo(first, 1, PageText, 12);
    QCOMPARE(framesOnScreen(), 0);
    printTo(second, 1, PageText, 12);
    QCOMPARE(framesOnScreen(), 0);
    // The second job must not carry over anything from the first, neither lines nor a further
    // page.
    QCOMPARE(PdfLines(second), PdfLines(first));
    QCOMPARE(PdfLines(first).constLast(), QStringLiteral("Orisande p.12"));
    QCOMPARE(PdfInfo(second, QStringLiteral("Pages")), QStringLiteral("1"));
}

void PrintTest::severalTextsGiveOnePageEach()
{
    QPrinter& printer = m_printer.printer();
    const QString file = pdf(QStringLiteral("several.pdf"));
    printer.setOutputFileName(file);
    const QStringList texts = {QStringLiteral("First writing"), QStringLiteral("Second writing"),
                               QStringLiteral("Third writing")};
    // An empty result is what the test expects of a job that went through. No reference line is
    // added on this path: each page holds its text and nothing else.
    QCOMPARE(PrintTexts(printer, 1, texts), QString());
    QCOMPARE(framesOnScreen(), 0);
    QCOMPARE(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("3"));
    for (int page = 1; page <= 3; ++page)
        QCOMPARE(PdfLines(file, page), QStringList{texts.at(page - 1)});
}

void PrintTest::eachTextStartsASheetOfItsOwn()
{
    QPrinter& printer = m_printer.printer();
    const QString file = pdf(QStringLiteral("writings.pdf"));
    printer.setOutputFileName(file);
    const QStringList words = numberedWords(7600);
    const QString longWriting = wordsIntoParagraphs(words, 60);
    const QStringList texts = {QStringLiteral("Short writing"), longWriting,
                               QStringLiteral("Last writing")};
    QCOMPARE(PrintTexts(printer, 1, texts), QString());
    QCOMPARE(framesOnScreen(), 0);
    const int sheets = PdfInfo(file, QStringLiteral("Pages")).toInt();
    // One sheet for the short writing, at least two for the 7,600 characters, one for the last.
    QVERIFY2(sheets >= 4, qPrintable(QString::number(sheets)));
    QCOMPARE(PdfLines(file, 1), QStringList{QStringLiteral("Short writing")});
    QCOMPARE(PdfLines(file, sheets), QStringList{QStringLiteral("Last writing")});
    QStringList printed;
    // The sheets between the first and the last must hold the long writing alone. A neighbour
    // sharing a sheet would show up as an extra word.
    for (int sheet = 2; sheet < sheets; ++sheet)
        printed += wordsOf(PdfLines(file, sheet));
    QCOMPARE(printed, words);
}

void PrintTest::previewShowsTheSheetsOfThePrint()
{
    const QString text = wordsIntoParagraphs(numberedWords(7600), 80);
    const QString printed = pdf(QStringLiteral("printed.pdf"));
    printTo(printed, 1, text, 9);
    const QString previewed = pdf(QStringLiteral("previewed.pdf"));
    QPrinter& printer = m_printer.printer();
    // A second file name keeps the printed file for the comparison. Landscape is set so that the
    // preview, too, has to bring the printer into the right state before it lays out the lines.
    printer.setOutputFileName(previewed);
    printer.setPageOrientation(QPageLayout::Landscape);
    PreviewPage(*m_dialogs, printer, nullptr, text, 9);
    QCOMPARE(m_dialogs->printPreviewRequests, 1);
    QCOMPARE(m_dialogs->printRequests, 1); // the print's own dialog only
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(framesOnScreen(), 0);
    QVERIFY(PdfInfo(previewed, QStringLiteral("Pages")).toInt() >= 2);
    QCOMPARE(PdfInfo(previewed, QStringLiteral("Pages")),
             PdfInfo(printed, QStringLiteral("Pages")));
    QCOMPARE(PdfLines(previewed), PdfLines(printed));
}

void PrintTest::printerFailureIsReported()
{
    // The temporary folder has no such subfolder, so the file cannot be created and the print job
    // cannot start. One message must result, and the print window must be gone in this case as
    // well.
    printTo(pdf(QStringLiteral("missing/folder/page.pdf")), 1, PageText, 3);
    QCOMPARE(m_dialogs->messages.size(), 1);
    const auto& message = m_dialogs->messages.constFirst();
    QCOMPARE(message.text,
             QStringLiteral("Unable to print.\r\n\r\nThe printer could not be started."));
    QCOMPARE(message.title, QStringLiteral("Orisande"));
    QCOMPARE(message.icon, MessageIcon::Exclamation);
    QCOMPARE(framesOnScreen(), 0);
}

QTEST_MAIN(PrintTest)
#include "tst_print.moc"
