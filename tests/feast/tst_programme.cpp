/*
 * Checks the functions that turn writings into text: the block for one writing, its line in the
 * selection list, the question and message texts, and the bytes of the saved programme. They take
 * plain values and return strings or bytes, so no window or book is needed. The list of selected
 * writings always starts with an empty entry, which is neither counted nor written to the file.
 */
#include "feast/FeastProgramme.h"
#include "feast/FeastWritings.h"

#include <QtTest>

using namespace orisande;

namespace {

const QString Community =
    QStringLiteral("The Local Spiritual Assembly of the Bah\u00e1'\u00eds of Lyon");
const QString FeastLine = QStringLiteral("Glory (April 9)");

} // namespace

class ProgrammeTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void composesABlock_data();
    void composesABlock();
    void composesAListLine_data();
    void composesAListLine();
    void asksWhenFewerWereFound();
    void markerIsTheProgrammesPageBreakLine();
    void twoBlocksGiveTheFile();
    void emptyListGivesAnEmptyFile();
    void savedMessageNamesTheFullPath();
    void selectedWritingsKeepTheEmptyEntry();
};

void ProgrammeTest::composesABlock_data()
{
    // The fields are variants so that a row can also pass a null, as an empty database field
    // would.
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("body");
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QString>("block");
    const QString head = Community + "  -  The Feast of Glory (April 9)\r\n\r\n";
    // Only the numeral is trimmed. Two blanks follow it and the body keeps its own leading one,
    // which makes three after XII; the body's last blank also stays.
    QTest::newRow("numeral trimmed, body as stored")
        << QVariant(QStringLiteral(" XII     "))
        << QVariant(QStringLiteral(" Unity is light.\r\nAnd more. ")) << QVariant(23)
        << head + "XII   Unity is light.\r\nAnd more. \r\n\r\nOrisande p.23";
    // Nulls become empty text, but the fixed parts remain: the two blanks and the page label
    // without a number.
    QTest::newRow("missing fields add nothing")
        << QVariant() << QVariant() << QVariant() << head + "  \r\n\r\nOrisande p.";
}

void ProgrammeTest::composesABlock()
{
    QFETCH(QVariant, roman);
    QFETCH(QVariant, body);
    QFETCH(QVariant, page);
    QFETCH(QString, block);
    QCOMPARE(ComposeFeastBlock(Community, FeastLine, roman, body, page), block);
}

void ProgrammeTest::composesAListLine_data()
{
    // The order here is numeral, page, body, while ComposeFeastBlock takes the body before the
    // page.
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QVariant>("body");
    QTest::addColumn<QString>("line");
    // The three dots are added even when nothing was cut, so the text's own full stop makes four.
    QTest::newRow("XII on page 23, short body shown whole")
        << QVariant(QStringLiteral("XII")) << QVariant(23)
        << QVariant(QStringLiteral("  Short text. "))
        << QStringLiteral("XII       ") + " Page: 23    Short text....";
    // Eighty characters, ten more than a line shows. The page is passed as text with blanks around
    // it, which are trimmed.
    const QString longBody = QString(QStringLiteral("0123456789")).repeated(8);
    QTest::newRow("body cut at 70 characters")
        << QVariant(QStringLiteral("CXXXVIII")) << QVariant(QStringLiteral(" 301 "))
        << QVariant(longBody)
        << QStringLiteral("CXXXVIII   Page: 301    ") + longBody.left(70) + "...";
    // Padding to ten only ever adds blanks: twelve characters stay whole and push the rest of the
    // line to the right.
    QTest::newRow("numeral longer than ten is not cut")
        << QVariant(QStringLiteral("ABCDEFGHIJKL")) << QVariant(5) << QVariant(QStringLiteral("x"))
        << QStringLiteral("ABCDEFGHIJKL Page: 5    x...");
    // Ten blanks of padding and one separator come before the label, and four follow the missing
    // number.
    QTest::newRow("null fields") << QVariant() << QVariant() << QVariant()
                                 << QStringLiteral("           Page:     ...");
    // One line of the list stays one row.
    QTest::newRow("line breaks shown as blanks")
        << QVariant(QStringLiteral("IV")) << QVariant(9)
        << QVariant(QStringLiteral("Unity is light.\r\nAnd more.\nEnd"))
        << QStringLiteral("IV        ") + " Page: 9    Unity is light. And more. End...";
    // The break begins right after character 70, so it is cut away and leaves no blank before the
    // dots.
    QTest::newRow("break after seventy cut off")
        << QVariant(QStringLiteral("IV")) << QVariant(9)
        << QVariant(longBody.left(70) + QStringLiteral("\r\nAnd more."))
        << QStringLiteral("IV        ") + " Page: 9    " + longBody.left(70) + "...";
}

void ProgrammeTest::composesAListLine()
{
    QFETCH(QVariant, roman);
    QFETCH(QVariant, page);
    QFETCH(QVariant, body);
    QFETCH(QString, line);
    QCOMPARE(FeastSelectLine(roman, page, body), line);
}

void ProgrammeTest::asksWhenFewerWereFound()
{
    QCOMPARE(
        OnlyFoundQuestion(3, 5),
        QStringLiteral("Only 3 Writings were found, while you requested  5\r\n\r\nContinue on?"));
    // Two blanks come before 19 as they do before 5, so they are fixed text and not padding to a
    // width.
    QCOMPARE(
        OnlyFoundQuestion(12, 19),
        QStringLiteral("Only 12 Writings were found, while you requested  19\r\n\r\nContinue on?"));
}

void ProgrammeTest::markerIsTheProgrammesPageBreakLine()
{
    // 9 dashes, 65 characters of text and 9 dashes make 83. The wording is compared letter for
    // letter, so a change to the marker needs the same change here.
    QCOMPARE(PageBreakMarker.size(), 83);
    QVERIFY(PageBreakMarker.startsWith(QStringLiteral("---------I")));
    QVERIFY(PageBreakMarker.endsWith(QStringLiteral(")---------")));
    QCOMPARE(PageBreakMarker.mid(9, 65),
             QStringLiteral("INSERT PAGE BEARK HERE (HIGHLIGHT THIS LINE AND PRESS CTRL+ENTER)"));
}

void ProgrammeTest::twoBlocksGiveTheFile()
{
    const QStringList writings = {QString(), QStringLiteral("Block \u00e9 one"),
                                  QStringLiteral("Block two\r\nline")};
    const QByteArray marker = PageBreakMarker.toLatin1();
    // The file is Latin-1: é is the single byte E9, where UTF-8 would need two. A marker with
    // blank lines around it follows every block, the last one included.
    const QByteArray expected = "Block \xe9 one\r\n\r\n" + marker +
                                "\r\n\r\nBlock two\r\nline\r\n\r\n" + marker + "\r\n\r\n";
    QCOMPARE(ProgrammeFileBytes(writings), expected);
}

void ProgrammeTest::emptyListGivesAnEmptyFile()
{
    // With only the leading empty entry there is no block, and so no marker either.
    QCOMPARE(ProgrammeFileBytes(QStringList{QString()}), QByteArray());
}

void ProgrammeTest::savedMessageNamesTheFullPath()
{
    QCOMPARE(ProgrammeSavedMessage(QStringLiteral("/home/reader/feast")),
             QStringLiteral("Done. Now exit this program and go to your copy of Microsoft Word, "
                            "or Lotus Word Pro, or WordPerfect etc. and load the file: "
                            "\r\n\r\n/home/reader/feast to edit it."));
}

void ProgrammeTest::selectedWritingsKeepTheEmptyEntry()
{
    FeastSelection selection;
    QCOMPARE(selection.SelectedWritings, QStringList{QString()});
    QCOMPARE(selection.count(), 0);
    selection.SelectedWritings.append(QStringLiteral("a block"));
    QCOMPARE(selection.count(), 1);
    // clear() goes back to the starting state, one empty string, so the next block added is again
    // at index 1.
    selection.clear();
    QCOMPARE(selection.SelectedWritings, QStringList{QString()});
    QCOMPARE(selection.count(), 0);
}

// Runs without an application object, which is enough because nothing here needs widgets or an
// event loop.
QTEST_APPLESS_MAIN(ProgrammeTest)
#include "tst_programme.moc"
