// The section scroll bar's marks: where in the book the sections lie that
// hold the query's or the find box's text, read from the bar's pixels.
#include "book/records/RecordSet.h"
#include "common/HighlightColour.h"
#include "common/ui/TextBox.h"
#include "navigation/ui/SectionScrollBar.h"
#include "shell/ui/frmMain.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

using namespace orisande;
using namespace orisande::test;

namespace {

// A book of `count` sections where the given ones also hold "grace".
QVector<BookRow> bookWithGrace(int count, const QList<int>& graced)
{
    QVector<BookRow> rows = MainWindowFixture::SimpleRows(count);
    for (const int id : graced)
        rows[id - 1].body = rows[id - 1].body.toString() + QStringLiteral(" Grace is here.");
    return rows;
}

SectionScrollBar* bar(frmMain* window)
{
    return window->findChild<SectionScrollBar*>(QStringLiteral("hsbMain"));
}

QColor markColour(frmMain* window)
{
    const QPalette& colours = txtMain(window)->palette();
    return HighlightColour(colours.color(QPalette::Base), colours.color(QPalette::Text));
}

// The row of the bar's track that every mark crosses.
int markRow(SectionScrollBar* scrollBar)
{
    return scrollBar->height() / 2;
}

// The sections whose place along the bar shows the mark colour, from the
// bar as drawn, among the candidates of the sections 1..count.
QList<int> markedSections(frmMain* window, int count, const QList<int>& candidates)
{
    SectionScrollBar* scrollBar = bar(window);
    const QImage image = scrollBar->grab().toImage();
    const QColor mark = markColour(window);
    QList<int> marked;
    for (const int id : candidates) {
        const double place = count > 1 ? double(id - 1) / double(count - 1) : 0.0;
        const int column = scrollBar->markColumn(place);
        if (image.pixelColor(column, markRow(scrollBar)) == mark)
            marked << id;
    }
    return marked;
}

QString description(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Description) : QStringLiteral("(none)");
}

} // namespace

class SectionMarksTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void cleanup() { m_fixture.tearDown(); }

    void marksTheSectionsThatHoldTheText_data();
    void marksTheSectionsThatHoldTheText();
    void aLongBookIsMarkedInProportion();
    void typingGoesOnWhileTheMarksAreFound();

private:
    MainWindowFixture m_fixture;
};

void SectionMarksTest::marksTheSectionsThatHoldTheText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("query");
    QTest::addColumn<QList<int>>("marked");
    QTest::newRow("neither text nor query") << QString() << false << QList<int>{};
    QTest::newRow("one character") << QStringLiteral("g") << false << QList<int>{};
    QTest::newRow("the find text")
        << QStringLiteral("grace") << false << QList<int>{1, 40, 83, 165};
    QTest::newRow("capitals, as Find finds them")
        << QStringLiteral("GRACE IS") << false << QList<int>{1, 40, 83, 165};
    QTest::newRow("the query alone") << QString() << true << QList<int>{40, 100, 165};
    QTest::newRow("the query's sections that hold the text")
        << QStringLiteral("grace") << true << QList<int>{40, 165};
    QTest::newRow("a query and one character")
        << QStringLiteral("g") << true << QList<int>{40, 100, 165};
}

void SectionMarksTest::marksTheSectionsThatHoldTheText()
{
    QFETCH(QString, typed);
    QFETCH(bool, query);
    QFETCH(QList<int>, marked);
    frmMain* window = m_fixture.start(bookWithGrace(165, {1, 40, 83, 165}));
    QVERIFY(window);
    if (query) {
        // What applying a query does to the record set: its rows are the query's.
        window->flags().QueryActive = true;
        window->datMain().setRecordSource(
            QStringLiteral("SELECT * FROM tblMain WHERE ID IN (40, 100, 165)"));
        QVERIFY(window->datMain().Refresh());
    }
    QVERIFY(clickInto(txtFind(window)));
    type(typed);
    const QString said =
        marked.isEmpty() ? QString() : QStringLiteral("Found in %1 sections").arg(marked.size());
    QTRY_COMPARE(bar(window)->toolTip(), said);
    QCOMPARE(description(bar(window)), said);
    // Sections far enough apart that each mark covers its own section's
    // place only: every mark is drawn, and no other of them shows the colour.
    const QList<int> everySection = {1, 20, 40, 60, 83, 100, 120, 140, 165};
    QTRY_COMPARE(markedSections(window, 165, everySection), marked);

    // An emptied find box leaves the query's marks, or none.
    if (!typed.isEmpty()) {
        txtFind(window)->selectAll();
        press(Qt::Key_Delete);
        const QList<int> left = query ? QList<int>{40, 100, 165} : QList<int>{};
        QTRY_COMPARE(markedSections(window, 165, everySection), left);
        QCOMPARE(bar(window)->toolTip().isEmpty(), left.isEmpty());
    }
}

void SectionMarksTest::aLongBookIsMarkedInProportion()
{
    frmMain* window = m_fixture.start(bookWithGrace(1650, {1, 825, 1650}));
    QVERIFY(window);
    QVERIFY(clickInto(txtFind(window)));
    type(QStringLiteral("grace"));
    QTRY_COMPARE(bar(window)->toolTip(), QStringLiteral("Found in 3 sections"));
    QTRY_COMPARE(markedSections(window, 1650, {1, 413, 825, 1237, 1650}),
                 (QList<int>{1, 825, 1650}));
    // The middle mark stands in the middle of the track, not at section 825
    // of a bar of 165.
    const int start = bar(window)->markColumn(0.0);
    const int end = bar(window)->markColumn(1.0);
    const int middle = bar(window)->markColumn(824.0 / 1649.0);
    QVERIFY(qAbs(middle - (start + end) / 2) <= 1);
}

void SectionMarksTest::typingGoesOnWhileTheMarksAreFound()
{
    frmMain* window = m_fixture.start(bookWithGrace(1650, {7, 1200}));
    QVERIFY(window);
    QVERIFY(clickInto(txtFind(window)));
    type(QStringLiteral("gra"));
    QTRY_COMPARE(bar(window)->toolTip(), QStringLiteral("Found in 2 sections"));
    // Each key is in the box at once; the marks follow once the book has
    // been looked through, after the key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    QCOMPARE(txtFind(window)->text(), QStringLiteral("graz"));
    QCOMPARE(bar(window)->toolTip(), QStringLiteral("Found in 2 sections"));
    QTRY_COMPARE(bar(window)->toolTip(), QString());
    press(Qt::Key_Backspace);
    QTRY_COMPARE(bar(window)->toolTip(), QStringLiteral("Found in 2 sections"));
    QTRY_COMPARE(markedSections(window, 1650, {7, 600, 1200}), (QList<int>{7, 1200}));
}

QTEST_MAIN(SectionMarksTest)
#include "tst_sectionmarks.moc"
