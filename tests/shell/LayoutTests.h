/*
 * Describes the screen to Qt through a configuration file and two environment variables, then
 * starts the real main window afresh in each test and compares the places of its controls with
 * fixed twips. The macro at the end keeps the order this needs: the screen first, then the
 * application object, then the tests with the same DPI. Most tests get their window from start()
 * or startWide(), change a setting or the size, and read the places back. Expected places are
 * worked out from the height and width inside the window, since these depend on what surrounds the
 * central widget.
 */
#pragma once

// The main window's layout rules, run by two test programs: one on a screen
// of 96 logical DPI, one on a screen of 192. Both screens are 9600 x 7200
// twips, so every expected value in twips is the same; the pixels differ.

#include "common/Twips.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "navigation/ui/NavigatorBar.h"
#include "settings/SettingsRecord.h"
#include "shell/ui/frmMain.h"
#include "support/MainWindowFixture.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>

namespace orisande::test {

// Fixes the offscreen screen at 9600 x 7200 twips and the given DPI. Call
// before the application object is made.
inline void UseTwipsScreen(int dpi)
{
    // Static, so that the folder outlives this function. A local one would delete the file on
    // return, before the application object is there to read it.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // Multiplied before dividing, so nothing is lost: 9600 * 96 / 1440 is 640 and 7200 * 96 /
        // 1440 is 480. At 192 DPI the screen is 1280 x 960.
        const int width = 9600 * dpi / 1440;
        const int height = 7200 * dpi / 1440;
        file.write(QStringLiteral("{\"screens\":[{\"name\":\"twips\",\"x\":0,\"y\":0,"
                                  "\"width\":%1,\"height\":%2,\"logicalDpi\":%3}]}")
                       .arg(width)
                       .arg(height)
                       .arg(dpi)
                       .toUtf8());
    }
    // Qt reads both variables while the application object is built, so setting them later has no
    // effect.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
    // With scaling on, Qt could turn 192 DPI into a scale factor of 2, and the two programs would
    // no longer differ in pixels.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

// The twips are written out as literals and hold for both programs. The DPI is needed just where a
// test looks at real pixels or at the screen itself.
class LayoutTest final : public QObject
{
    Q_OBJECT

public:
    explicit LayoutTest(int dpi) : m_dpi(dpi) {}

private Q_SLOTS:
    // Proves that the screen file was taken up. A failure here makes QtTest skip the tests, which
    // would otherwise report wrong places for a wrong screen.
    void initTestCase()
    {
        PrepareTestEnvironment();
        QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInch(), double(m_dpi));
        QCOMPARE(ScreenTwips(nullptr), QSize(9600, 7200));
    }
    // QtTest calls this after each test function and after each data row, failed ones too, so the
    // next start() begins without the old window.
    void cleanup() { m_fixture.tearDown(); }

    void placesTheWindowAtNinetyPercentOfTheScreen()
    {
        frmMain* window = start(true);
        // 90% of 9600 x 7200 is 8640 x 6480. The 960 and 720 left over are halved to centre the
        // window: 480 and 360.
        QCOMPARE(TwipsGeometry(window), QRect(480, 360, 8640, 6480));
    }

    // Where the window is wide enough for them (9360 and a margin of 50),
    // the frames along the bottom keep the places they were made with.
    void bottomFramesKeepTheirCreatedPlaces()
    {
        frmMain* window = startWide();
        QVERIFY(window);
        // The row hangs from the bottom edge: a frame is 1095 high with 50 free below it, so its
        // top is H - 1145.
        const int H = inside(window).height();
        QCOMPARE(TwipsGeometry(test::famTextToLookFor(window)), QRect(0, H - 1145, 3510, 1095));
        QCOMPARE(TwipsGeometry(test::famMove(window)), QRect(3570, H - 1145, 3390, 1095));
        QCOMPARE(TwipsGeometry(test::famQuery(window)), QRect(7035, H - 1145, 1110, 1095));
        QCOMPARE(TwipsGeometry(test::famGoTo(window)), QRect(8190, H - 1145, 1170, 1095));
        // From here on the places are relative to the frame that holds the control, not to the
        // window, hence the small tops.
        QCOMPARE(TwipsGeometry(test::hsbMain(window)), QRect(120, 720, 3150, 255));
        QCOMPARE(TwipsGeometry(test::navigator(window)), QRect(120, 250, 3150, 300));
        QCOMPARE(TwipsGeometry(test::cmdGoTo(window)), QRect(90, 645, 975, 330));
        QCOMPARE(TwipsGeometry(test::cmdFind(window, 3)), QRect(2640, 600, 800, 375));
    }

    // At 90% of this screen the last frame (8190 to 9360) would be cut off:
    // the row is narrowed to the window instead, every control in sight.
    void bottomFramesFitANarrowerWindow()
    {
        frmMain* window = start(true);
        const QSize area = inside(window);
        // The precondition: 9360 for the row and 50 for the margin make 9410. In a wider area
        // nothing would be narrowed and the test would show nothing.
        QVERIFY(area.width() < 9410);
        // Starts at -1 so that a first frame at 0 passes. QRect::right() is the last pixel inside,
        // so frames that touch pass and frames that share a pixel fail.
        int lastRight = -1;
        for (QWidget* frame : {static_cast<QWidget*>(test::famTextToLookFor(window)),
                               static_cast<QWidget*>(test::famMove(window)),
                               static_cast<QWidget*>(test::famQuery(window)),
                               static_cast<QWidget*>(test::famGoTo(window))}) {
            const QRect place = frame->geometry();
            QVERIFY2(place.left() > lastRight, qPrintable(frame->objectName()));
            QVERIFY2(window->centralWidget()->rect().contains(place),
                     qPrintable(frame->objectName()));
            // Direct children alone, because geometry() is relative to the immediate parent and
            // can't be compared with this frame for deeper ones.
            for (QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (control->isVisible())
                    QVERIFY2(frame->rect().contains(control->geometry()),
                             qPrintable(control->objectName()));
            }
            lastRight = place.right();
        }
        // Narrowed alike, to within the rounding of pixels (per mille).
        const int goToFit = TwipsWidth(test::famGoTo(window)) * 1000 / 1170;
        // The frames are 1170 and 3510 wide when not narrowed. At 96 DPI a pixel is 15 twips, so
        // half a pixel is about 6 per mille of the first but 2 of the second; the allowance of 10
        // covers both together.
        const int findFit = TwipsWidth(test::famTextToLookFor(window)) * 1000 / 3510;
        QVERIFY2(qAbs(goToFit - findFit) <= 10,
                 qPrintable(QStringLiteral("%1 and %2 per mille").arg(goToFit).arg(findFit)));
    }

    void paneShownSharesTheFrame()
    {
        frmMain* window = start(true);
        const QSize area = inside(window);
        // The pane's frame ends at H - 1195, which is 50 above the bottom row at H - 1145.
        const int frameHeight = area.height() - 1095 - 100;
        QCOMPARE(TwipsGeometry(test::famPirsel(window)), QRect(0, 0, area.width(), frameHeight));
        // 225 is the 150 above the page and the 75 below the last control; 700 is the note and 195
        // the bar between the two.
        const int pageHeight = frameHeight - 225 - 700 - 195;
        QCOMPARE(TwipsGeometry(test::txtMain(window)),
                 QRect(50, 150, area.width() - 100, pageHeight));
        QCOMPARE(TwipsGeometry(test::cmdBar(window)),
                 QRect(50, 150 + pageHeight, area.width() - 100, 195));
        QCOMPARE(TwipsGeometry(test::txtNote(window)),
                 QRect(50, 150 + pageHeight + 195, area.width() - 100, 700));
        // 75 free below the note.
        QCOMPARE(frameHeight -
                     (TwipsTop(test::txtNote(window)) + TwipsHeight(test::txtNote(window))),
                 75);
        QVERIFY(test::txtNote(window)->isVisible());
        QVERIFY(test::cmdBar(window)->isVisible());
    }

    void paneHiddenGivesThePageTheFrame()
    {
        frmMain* window = start(false);
        const int frameHeight = TwipsHeight(test::famPirsel(window));
        // Without the pane the page gains the 895 of note and bar, but keeps the 225 above and
        // below.
        QCOMPARE(TwipsHeight(test::txtMain(window)), frameHeight - 225);
        // The note and the bar are parked far to the left as well as hidden. The note keeps its
        // height of 700, ready to be shown again.
        QCOMPARE(TwipsLeft(test::txtNote(window)), -20000);
        QCOMPARE(TwipsLeft(test::cmdBar(window)), -20000);
        QCOMPARE(TwipsHeight(test::txtNote(window)), 700);
        QVERIFY(!test::txtNote(window)->isVisible());
        QVERIFY(!test::cmdBar(window)->isVisible());
    }

    void paneTurnedOffAndOnAgain()
    {
        frmMain* window = start(true);
        const QRect page = TwipsGeometry(test::txtMain(window));
        const QRect note = TwipsGeometry(test::txtNote(window));
        m_fixture.settings().Settings.ViewNote = false;
        // The window takes up the changed setting when it is laid out anew, so each change is
        // followed by this call.
        window->relayout();
        QCOMPARE(TwipsHeight(test::txtMain(window)), TwipsHeight(test::famPirsel(window)) - 225);
        QVERIFY(!test::txtNote(window)->isVisible());
        m_fixture.settings().Settings.ViewNote = true;
        window->relayout();
        // Compared with the places from before, not with a formula, so that switching off and on
        // must not shift anything.
        QCOMPARE(TwipsGeometry(test::txtMain(window)), page);
        QCOMPARE(TwipsGeometry(test::txtNote(window)), note);
        QVERIFY(test::txtNote(window)->isVisible());
    }

    // The other tests read twips; this one ties them to the pixels Qt really uses. A value such as
    // 50 is not a whole number of pixels at 96 DPI, so the two can't be taken for each other.
    void everyControlIsItsTwipsInPixels()
    {
        frmMain* window = start(true);
        const QList<QWidget*> controls = {
            test::famPirsel(window),  test::txtMain(window),     test::cmdBar(window),
            test::txtNote(window),    test::famMove(window),     test::hsbMain(window),
            test::navigator(window),  test::cmbGoto(window),     test::cmdGoTo(window),
            test::cmdFind(window, 0), test::cmdQuery(window, 1), test::txtFind(window),
            test::cmdLocate(window),  test::famGoTo(window),     test::famQuery(window)};
        for (QWidget* control : controls) {
            const QRect twips = TwipsGeometry(control);
            // Left, top, width and height are converted one by one. A width taken as the
            // difference of two converted edges could be a pixel off.
            const QRect pixels(TwipsToPixels(twips.x(), m_dpi), TwipsToPixels(twips.y(), m_dpi),
                               TwipsToPixels(twips.width(), m_dpi),
                               TwipsToPixels(twips.height(), m_dpi));
            QVERIFY2(control->geometry() == pixels, qPrintable(control->objectName()));
        }
    }

    // Each numeral is drawn whole in the go-to list's text field, its twips
    // rectangle unchanged: a cut LXXXVIII would read as LXXXVI.
    void gotoListShowsEveryNumeralWhole_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::newRow("as made") << true;
        QTest::newRow("narrowed to the window") << false;
    }
    void gotoListShowsEveryNumeralWhole()
    {
        QFETCH(bool, wide);
        frmMain* window = wide ? startWide() : start(true);
        QVERIFY(window);
        QComboBox* list = test::cmbGoto(window);
        if (wide)
            QCOMPARE(TwipsGeometry(list), QRect(90, 255, 975, 315));
        // Without the count a list with missing entries, or an empty one, would pass the loop
        // below.
        QCOMPARE(list->count(), 165);
        for (int i = 0; i < list->count(); ++i) {
            const QString numeral = list->itemText(i).trimmed();
            // Built by hand because QComboBox::initStyleOption is protected. The fields set here
            // have to match the real list, or the style would return the rectangles of another
            // kind of box.
            QStyleOptionComboBox option;
            option.initFrom(list);
            option.editable = false;
            option.frame = true;
            option.subControls = QStyle::SC_All;
            option.currentText = list->itemText(i);
            const QStyle* style = list->style();
            // The label is drawn one pixel inside the field on either side.
            const QRect field = style
                                    ->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, list)
                                    .adjusted(1, 0, -1, 0);
            const QRect arrow =
                style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, list);
            QVERIFY(field.right() < arrow.left());
            // 105 twips are 7 pixels at 96 DPI and 14 at 192.
            QVERIFY(arrow.width() >= TwipsToPixels(105, m_dpi)); // room for its arrow
            const int width = list->fontMetrics().horizontalAdvance(numeral);
            QVERIFY2(width <= field.width(),
                     qPrintable(QStringLiteral("%1 is %2 wide in a field of %3")
                                    .arg(numeral)
                                    .arg(width)
                                    .arg(field.width())));
            QVERIFY(list->fontMetrics().height() <= field.height());
        }
    }

    void keepsAtLeast1000Twips_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("kept");
        QTest::newRow("too narrow") << QSize(600, 4000) << QSize(1000, 4000);
        QTest::newRow("too low") << QSize(5000, 400) << QSize(5000, 1000);
        QTest::newRow("both") << QSize(150, 150) << QSize(1000, 1000);
        QTest::newRow("exactly the minimum") << QSize(1000, 1000) << QSize(1000, 1000);
    }
    void keepsAtLeast1000Twips()
    {
        QFETCH(QSize, asked);
        QFETCH(QSize, kept);
        frmMain* window = start(true);
        // Lifts the minimum Qt itself enforces. Otherwise the small size would be refused before
        // the window's own rule could correct it.
        window->setMinimumSize(0, 0);
        SetTwipsGeometry(window, QRect(TwipsGeometry(window).topLeft(), asked));
        // Waits, because the correction may come with a resize event that is handled later.
        QTRY_COMPARE(TwipsGeometry(window).size(), kept);
        const int H = inside(window).height();
        // The row must follow the corrected height. With 1000 kept, H is at most 1000, so this top
        // is -145 or less and is still assigned.
        QCOMPARE(TwipsTop(test::famTextToLookFor(window)), H - 1145);
    }

    void refusedAssignmentsAreSkipped()
    {
        frmMain* window = start(true);
        const int frameBefore = TwipsHeight(test::famPirsel(window));
        window->setMinimumSize(0, 0);
        SetTwipsGeometry(window, QRect(TwipsGeometry(window).topLeft(), QSize(3000, 1000)));
        // The width is assigned even though the height is refused, so its arrival shows that the
        // layout has run for the new size.
        QTRY_COMPARE(TwipsWidth(test::famPirsel(window)), inside(window).width());
        // H - 1195 is negative here: the frame keeps its height, the rest goes on.
        QVERIFY(inside(window).height() < 1195);
        QCOMPARE(TwipsHeight(test::famPirsel(window)), frameBefore);
        // A negative top is accepted where a negative height is not. This and the page width show
        // that the layout went on after the refusal.
        QCOMPARE(TwipsTop(test::famMove(window)), inside(window).height() - 1145);
        QCOMPARE(TwipsWidth(test::txtMain(window)), inside(window).width() - 100);
    }

    void nothingWhileMinimised()
    {
        frmMain* window = start(true);
        const QRect page = TwipsGeometry(test::txtMain(window));
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        m_fixture.settings().Settings.ViewNote = false;
        window->relayout();
        // Both ways into the layout are tried. Had either run, the note would stand at -20000 and
        // the page would be taller.
        window->MainFormResize();
        QCOMPARE(TwipsGeometry(test::txtMain(window)), page);
        QCOMPARE(TwipsLeft(test::txtNote(window)), 50);

        window->showNormal();
        QTRY_VERIFY(!window->isMinimized());
        // No relayout() here: restoring the window must by itself apply the setting that was
        // changed while it was minimised.
        QTRY_COMPARE(TwipsLeft(test::txtNote(window)), -20000);
        QCOMPARE(TwipsHeight(test::txtMain(window)), TwipsHeight(test::famPirsel(window)) - 225);
    }

private:
    frmMain* start(bool viewNote)
    {
        // The order matters: the rows are prepared, then the setting is made, then the window is
        // shown, so its first layout already has the pane as asked.
        m_fixture.prepare(MainWindowFixture::SimpleRows(12));
        m_fixture.settings().Settings.ViewNote = viewNote;
        frmMain* window = m_fixture.show();
        // QVERIFY can't be used in a function that returns a value. Ending the program lets
        // callers use the pointer without a check.
        if (!window)
            qFatal("the main window did not start");
        return window;
    }
    // A window wider than the bottom row, null if it never gets so wide.
    frmMain* startWide()
    {
        frmMain* window = start(true);
        SetTwipsWidth(window, 9800);
        // 9800 is wider than the 9600 of the screen, so the size may not be granted. Callers must
        // check for null after the wait has run out.
        return QTest::qWaitFor([&] { return inside(window).width() >= 9410; }) ? window : nullptr;
    }
    // The frames are placed in the central widget, so its area counts and not that of the whole
    // window.
    static QSize inside(const frmMain* window) { return InsideTwips(window->centralWidget()); }

    int m_dpi;
    MainWindowFixture m_fixture;
};

} // namespace orisande::test

// The result of qExec becomes the exit code, which is not zero when a test has failed.
#define ORISANDE_LAYOUT_TEST_MAIN(dpi)                                                             \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        orisande::test::UseTwipsScreen(dpi);                                                       \
        QApplication app(argc, argv);                                                              \
        orisande::test::LayoutTest test(dpi);                                                      \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
