// The splash banner painted in bands (to keep Qt's raster painter from
// handing its fills to a pool of threads) must look exactly as painted whole.
#include "shell/ui/ProgramArtwork.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace orisande;

namespace {

QImage Painted(const QSize& size, qreal ratio, int bandRows)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    PaintBanner(painter, QRect(QPoint(0, 0), size), bandRows);
    return image;
}

} // namespace

class BannerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }

    void bandsLookAsTheWholeBanner_data();
    void bandsLookAsTheWholeBanner();
    void theSplashShowsTheBannerAsPaintedWhole();
};

void BannerTest::bandsLookAsTheWholeBanner_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("bandRows");
    // The splash's banner, sizes whose last band is short or a single row,
    // and a screen of two device pixels to the pixel.
    QTest::addRow("splash") << QSize(295, 106) << 1.0 << 16;
    QTest::addRow("last band of one row") << QSize(295, 97) << 1.0 << 16;
    QTest::addRow("tall") << QSize(400, 317) << 1.0 << 16;
    QTest::addRow("narrow bands") << QSize(295, 106) << 1.0 << 5;
    QTest::addRow("ratio 2") << QSize(295, 106) << 2.0 << 8;
}

void BannerTest::bandsLookAsTheWholeBanner()
{
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(int, bandRows);
    const QImage whole = Painted(size, ratio, 0);
    // Not a black image: the banner was painted at all.
    QVERIFY(whole.pixel(whole.width() / 2, whole.height() / 2) != qRgb(0, 0, 0));
    QCOMPARE(Painted(size, ratio, bandRows), whole);
}

void BannerTest::theSplashShowsTheBannerAsPaintedWhole()
{
    Banner banner;
    banner.resize(295, 106);
    const QImage shown = banner.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage whole = Painted(banner.size(), shown.devicePixelRatio(), 0);
    QCOMPARE(shown, whole);
}

QTEST_MAIN(BannerTest)
#include "tst_banner.moc"
