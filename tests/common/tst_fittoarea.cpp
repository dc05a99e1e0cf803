/*
 * Checks how FitToArea() moves and shrinks a window's inner rectangle so that its frame stays
 * within a screen area. Each row gives the inner rectangle, the decorations around it, the area
 * and the expected inner rectangle. The test compares the result, then adds the decorations back
 * to see that the whole frame is inside.
 */
#include "common/FitToArea.h"

#include <QTest>

using namespace orisande;

class TestFitToArea final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitsTheFrameInsideTheArea_data()
    {
        QTest::addColumn<QRect>("inside");
        QTest::addColumn<QMargins>("decorations");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("fitted");
        const QMargins none;
        const QMargins titled(4, 30, 4, 4);
        const QRect screen(0, 0, 640, 512);
        QTest::newRow("fits, left as it is")
            << QRect(32, 26, 576, 461) << none << screen << QRect(32, 26, 576, 461);
        QTest::newRow("fits exactly to the edges")
            << QRect(4, 30, 632, 478) << titled << screen << QRect(4, 30, 632, 478);
        // The frame ends at 56 + 461 + 4 = 521, 9 pixels below 512, so the window moves up from 56
        // to 47 and keeps its size.
        QTest::newRow("a title bar pushes the frame off the bottom")
            << QRect(36, 56, 576, 461) << titled << screen << QRect(36, 47, 576, 461);
        // Moving cannot help here: 500 + 34 exceeds 512. The height shrinks to 512 - 34 = 478 and
        // the top goes to 30, just below the title bar.
        QTest::newRow("taller than the screen with its title bar")
            << QRect(32, 26, 576, 500) << titled << screen << QRect(32, 30, 576, 478);
        QTest::newRow("wider than the screen")
            << QRect(10, 26, 700, 400) << none << screen << QRect(0, 26, 640, 400);
        QTest::newRow("a panel along the bottom")
            << QRect(32, 26, 576, 461) << none << QRect(0, 0, 640, 472) << QRect(32, 11, 576, 461);
        QTest::newRow("a panel along the left")
            << QRect(32, 26, 576, 461) << none << QRect(100, 0, 540, 512)
            << QRect(100, 26, 540, 461);
        QTest::newRow("off the top left of a second screen")
            << QRect(600, -20, 300, 200) << titled << QRect(640, 0, 800, 600)
            << QRect(644, 30, 300, 200);
        QTest::newRow("no area known, left as it is")
            << QRect(32, 26, 5000, 4000) << titled << QRect() << QRect(32, 26, 5000, 4000);
    }
    void fitsTheFrameInsideTheArea()
    {
        QFETCH(QRect, inside);
        QFETCH(QMargins, decorations);
        QFETCH(QRect, area);
        QFETCH(QRect, fitted);
        const QRect result = FitToArea(inside, decorations, area);
        QCOMPARE(result, fitted);
        // A null rectangle contains nothing, so the row without a known area must skip this check.
        if (!area.isEmpty())
            QVERIFY(area.contains(result.marginsAdded(decorations)));
    }
};

QTEST_GUILESS_MAIN(TestFitToArea)
#include "tst_fittoarea.moc"
