// A scroll bar painted in bands (to keep Qt's raster painter from handing its
// fills to a pool of threads) must look exactly as one painted whole.
#include "common/ui/BandedScrollBar.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

using namespace orisande;

namespace {

// Renders a widget to an image without needing it on screen. Polishing first lets the style finish
// its setup, and the common pixel format matters because QImage treats images of different formats
// as unequal.
QImage Grabbed(QWidget& widget)
{
    widget.ensurePolished();
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The range is set before the value because a slider limits its value to the current range. A new
// one ends at 99, so 100 would be cut down.
void SetUp(QScrollBar& bar, const QSize& size, int value)
{
    bar.resize(size);
    bar.setRange(0, 100);
    bar.setPageStep(15);
    bar.setValue(value);
}

} // namespace

class BandedScrollBarTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }

    void scrollBarsLookAsQtDrawsThem_data();
    void scrollBarsLookAsQtDrawsThem();
    void aPressedArrowLooksAsQtDrawsIt();
};

void BandedScrollBarTest::scrollBarsLookAsQtDrawsThem_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("value");
    // Four lengths, three values and two orientations make 24 cases, with the handle at both ends
    // and in between.
    for (const int length : {24, 31, 100, 517}) {
        for (const int value : {0, 37, 100}) {
            QTest::addRow("vertical, %d high, at %d", length, value)
                << Qt::Vertical << length << value;
            QTest::addRow("horizontal, %d wide, at %d", length, value)
                << Qt::Horizontal << length << value;
        }
    }
}

void BandedScrollBarTest::scrollBarsLookAsQtDrawsThem()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, length);
    QFETCH(int, value);
    // The thickness differs too, 16 for vertical bars and 17 for horizontal ones.
    const QSize size = orientation == Qt::Vertical ? QSize(16, length) : QSize(length, 17);
    BandedScrollBar banded(orientation);
    QScrollBar plain(orientation);
    SetUp(banded, size, value);
    SetUp(plain, size, value);
    const QImage expected = Grabbed(plain);
    // Two null images compare equal, so without this check a failed grab could pass as a match.
    QVERIFY(!expected.isNull());
    QCOMPARE(Grabbed(banded), expected);
}

void BandedScrollBarTest::aPressedArrowLooksAsQtDrawsIt()
{
    BandedScrollBar banded(Qt::Vertical);
    QScrollBar plain(Qt::Vertical);
    SetUp(banded, QSize(16, 400), 50);
    SetUp(plain, QSize(16, 400), 50);
    banded.show();
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&banded));
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    // Halfway across the bar and five pixels above its lower end, where the arrow that scrolls
    // down is expected.
    const QPoint arrow(8, 395);
    QTest::mousePress(&banded, Qt::LeftButton, Qt::NoModifier, arrow);
    QTest::mousePress(&plain, Qt::LeftButton, Qt::NoModifier, arrow);
    QVERIFY(banded.isSliderDown() == plain.isSliderDown());
    // Both pictures are taken while the button is held. The releases come before the comparison
    // because a failed QCOMPARE leaves the function at once.
    const QImage expected = Grabbed(plain);
    const QImage pressed = Grabbed(banded);
    QTest::mouseRelease(&banded, Qt::LeftButton, Qt::NoModifier, arrow);
    QTest::mouseRelease(&plain, Qt::LeftButton, Qt::NoModifier, arrow);
    QCOMPARE(pressed, expected);
    // The press moved both bars alike, and shows: the picture is not the one of before.
    QCOMPARE(banded.value(), plain.value());
    QVERIFY(pressed != Grabbed(banded));
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(BandedScrollBarTest)
#include "tst_bandedscrollbar.moc"
