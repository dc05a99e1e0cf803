// The main window on a 1280 x 1024 screen scaled by two (640 x 512 device
// independent pixels): the window and every control along its bottom lie on
// the screen.
#include "support/MainWindowFixture.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace orisande::test {
namespace {

// Width and height are in device pixels. Qt divides them by the scale factor, so 1280 x 1024
// becomes 640 x 512. The division in initTestCase is whole-number, so both must stay multiples of
// ScaleFactor.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;
constexpr int ScaleFactor = 2;

} // namespace

class LayoutFitScreenTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        PrepareTestEnvironment();
        // Proves that the screen set up in main took effect. If either comparison fails, Qt Test
        // runs none of the test functions, so no layout is judged on the wrong screen.
        const QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), double(ScaleFactor));
        QCOMPARE(screen->geometry().size(),
                 QSize(ScreenWidth / ScaleFactor, ScreenHeight / ScaleFactor));
    }
    // Runs after each test function and each data row, also after a failed check, so every start()
    // begins from a torn-down fixture.
    void cleanup() { m_fixture.tearDown(); }

    void windowFrameLiesOnTheAvailableScreen()
    {
        frmMain* window = start();
        const QRect available = window->screen()->availableGeometry();
        QVERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
    }

    // Each frame along the bottom, and each control shown in it, lies whole
    // inside the window's client area and on the screen.
    void bottomRowLiesWholeInsideTheWindow_data()
    {
        QTest::addColumn<QString>("frameName");
        QTest::newRow("Text to look for") << QStringLiteral("famTextToLookFor");
        QTest::newRow("Moving between pages") << QStringLiteral("famMove");
        QTest::newRow("Query") << QStringLiteral("famQuery");
        QTest::newRow("Go To") << QStringLiteral("famGoTo");
    }
    void bottomRowLiesWholeInsideTheWindow()
    {
        QFETCH(QString, frameName);
        frmMain* window = start();
        auto* frame = NamedChild<QGroupBox>(window, frameName);
        QVERIFY(frame);
        QWidget* inside = window->centralWidget();
        const QRect available = window->screen()->availableGeometry();
        // The frame's rectangle in the central widget's coordinates, since its own geometry() is
        // relative to its direct parent.
        const QRect frameInside(frame->mapTo(inside, QPoint(0, 0)), frame->size());
        QVERIFY(frame->isVisible());
        QVERIFY(inside->rect().contains(frameInside));
        QVERIFY(available.contains(QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size())));
        // Direct children only: geometry() is relative to the parent, so it can be compared with
        // frame->rect() for these alone.
        for (QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisible())
                continue;
            QVERIFY2(frame->rect().contains(control->geometry()),
                     qPrintable(control->objectName()));
        }
    }

    // What the window draws where the Go To frame lies is the frame as it
    // draws itself: nothing of it is cut off by the window's edge.
    void goToFrameIsDrawnWholeInTheWindow()
    {
        frmMain* window = start();
        QGroupBox* frame = famGoTo(window);
        const QImage whole = window->grab().toImage();
        const QImage own = frame->grab().toImage();
        const qreal ratio = whole.devicePixelRatio();
        // Widget positions are device independent but the grabbed images hold device pixels: at
        // ratio 2 a frame at (300, 400) starts at pixel (600, 800).
        const QPoint origin = frame->mapTo(window, QPoint(0, 0)) * ratio;
        QCOMPARE(own.size(), frame->size() * ratio);
        // Must hold before the copy: QImage::copy fills whatever lies outside the source with
        // blank pixels instead of failing.
        QVERIFY(QRect(QPoint(0, 0), whole.size()).contains(QRect(origin, own.size())));
        const QImage part = whole.copy(QRect(origin, own.size()));
        int differing = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                differing += part.pixel(x, y) != own.pixel(x, y) ? 1 : 0;
        QCOMPARE(differing, 0);
    }

private:
    frmMain* start()
    {
        m_fixture.prepare(MainWindowFixture::SimpleRows(12));
        frmMain* window = m_fixture.show();
        // QVERIFY returns without a value, so it can't be used in a function that returns a
        // pointer; qFatal ends the whole run instead.
        if (!window)
            qFatal("the main window did not start");
        // Lets pending layout and paint events run, so the callers measure settled geometry.
        QApplication::processEvents();
        return window;
    }

    MainWindowFixture m_fixture;
};

} // namespace orisande::test

int main(int argc, char* argv[])
{
    // Declared before the application, so the folder and its screen file outlast it and are
    // removed when main returns.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen file");
    file.write(QStringLiteral("{\"screens\":[{\"name\":\"s\",\"width\":%1,\"height\":%2,"
                              "\"logicalDpi\":96}]}")
                   .arg(orisande::test::ScreenWidth)
                   .arg(orisande::test::ScreenHeight)
                   .toUtf8());
    // Closing flushes the text to disk before the platform plugin reads it.
    file.close();
    // Both variables must be set before QApplication is constructed, because Qt reads them while
    // starting up; later changes would leave the screen unscaled.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
    qputenv("QT_SCALE_FACTOR", QByteArray::number(orisande::test::ScaleFactor));
    QApplication app(argc, argv);
    orisande::test::LayoutFitScreenTest test;
    // The result is the number of failed tests, so the process exits with zero only if all pass.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_layoutfitscreen.moc"
