/*
 * Drives the main window's ways of moving through the book and checks, after each move, which
 * record is current and what the page shows. A few tests call the navigation rules directly; the
 * rest open a real window on generated rows, then click, type or drag as a user would. The record
 * set holds the position, while the page text, the go-to list and the messages are checked against
 * it. The private helpers open the window and the go-to-page dialog, and one shared fixture is
 * prepared by each window test and torn down after it.
 */
#include "book/records/RecordChangeHandling.h"
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "common/ProgramFlags.h"
#include "common/Titles.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "navigation/PageNavigation.h"
#include "navigation/ui/NavigatorBar.h"
#include "navigation/ui/frmGoto.h"
#include "navigation/ui/frmHeaders.h"
#include "settings/SettingsRecord.h"
#include "shell/ui/frmMain.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace orisande;
using orisande::test::MainWindowFixture;

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data fills the table for the test of the same name, which then runs once for each row. The
// helpers stand under a plain private section so that they are not taken for tests.
class PageNavigationTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    // Runs after every test function and every data row, also after a failed one, so no window,
    // message or flag is carried from one case to the next.
    void cleanup() { m_fixture.tearDown(); }

    // ---- the rules, without a window

    void readsTheLeadingNumber_data()
    {
        // The rows fix how far the reading goes: leading blanks are skipped, a sign and a fraction
        // are accepted, and the first character that cannot continue the number ends it. Text that
        // does not begin with a number gives 0, the same result as an empty string, so callers
        // cannot tell these two apart.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("zero") << QStringLiteral("0") << 0.0;
        QTest::newRow("plain") << QStringLiteral("347") << 347.0;
        QTest::newRow("digits then letters") << QStringLiteral("12abc") << 12.0;
        QTest::newRow("leading blanks") << QStringLiteral("   45") << 45.0;
        QTest::newRow("stops at a blank") << QStringLiteral("12 13") << 12.0;
        QTest::newRow("negative") << QStringLiteral("-3") << -3.0;
        QTest::newRow("plus sign") << QStringLiteral("+7") << 7.0;
        QTest::newRow("fraction") << QStringLiteral("12.5 pages") << 12.5;
        QTest::newRow("no number") << QStringLiteral("page twelve") << 0.0;
        QTest::newRow("a quote after the number") << QStringLiteral("12' OR 1=1") << 12.0;
    }
    void readsTheLeadingNumber()
    {
        // QFETCH finds a column by its name and needs the same type as in addColumn, so renaming
        // or retyping a column means changing both functions.
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(LeadingNumber(text), number);
    }

    void buildsTheGotoPageSearchFromTheNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("criteria"); // empty: the range message
        QTest::newRow("empty box") << QString() << QString();
        QTest::newRow("0") << QStringLiteral("0") << QString();
        QTest::newRow("347") << QStringLiteral("347") << QString();
        QTest::newRow("1 passes") << QStringLiteral("1") << QStringLiteral("page = 1");
        QTest::newRow("346 passes") << QStringLiteral("346") << QStringLiteral("page = 346");
        QTest::newRow("12abc") << QStringLiteral("12abc") << QStringLiteral("page = 12");
        // The criteria are written from the number that was read, not from the typed text. Here
        // reading stops at the blank after 12, so the rest of the input is dropped and only "page
        // = 12" is left.
        QTest::newRow("text after the number never reaches the search")
            << QStringLiteral("12 OR page > 0") << QStringLiteral("page = 12");
        QTest::newRow("a fraction is searched as it is")
            << QStringLiteral("12.5") << QStringLiteral("page = 12.5");
    }
    void buildsTheGotoPageSearchFromTheNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, criteria);
        const std::optional<QString> built = GotoPageCriteria(typed);
        // A refused entry comes back as an empty optional; value_or turns it into the empty string
        // the table uses for such rows.
        QCOMPARE(built.value_or(QString()), criteria);
        QCOMPARE(PageRangeMessage(),
                 QStringLiteral("Please enter or choose a number between 3 and 346"));
    }

    void indicatorRidesOverTheFrame()
    {
        // The horizontal offset grows with the scroll position: 165 of 165 gives 1587, and 1 of
        // 165 gives 1587 / 165 = 9.6, rounded to 10. The vertical offset does not depend on the
        // position: 255 - 330 + 20 = -55, which puts the indicator's top above the frame's.
        QCOMPARE(LocateIndicatorPosition({3570, 5000}, 1380, 330, 255, 165, 165),
                 QPoint(3570 + 1587, 5000 - 55));
        QCOMPARE(LocateIndicatorPosition({3570, 5000}, 1380, 330, 255, 1, 165),
                 QPoint(3570 + 10, 5000 - 55));
        QCOMPARE(LocateIndicatorCaption(165), QStringLiteral("Section CLXV"));
        QCOMPARE(LocateIndicatorCaption(88), QStringLiteral("Section LXXXVIII"));
        QCOMPARE(LocateIndicatorCaption(1), QStringLiteral("Section I"));
    }

    // ---- the navigator

    void navigatorMovesOneSectionAtATime()
    {
        frmMain* window = open(MainWindowFixture::SimpleRows(10), 3);
        NavigatorBar* bar = test::navigator(window);
        QCOMPARE(bar->objectName(), QStringLiteral("datMain"));
        QCOMPARE(bar->caption(), QStringLiteral("Click here to move around"));
        // One step moves one record even though three sections are shown on a page, so the page
        // now starts at II and overlaps the one before it.
        clickNavigator(window, NavigatorMove::Next);
        QCOMPARE(currentId(window), 2);
        QVERIFY(test::txtMain(window)->text().startsWith(QStringLiteral("II. ")));
        clickNavigator(window, NavigatorMove::Next);
        // Sections 3 to 5, not a whole page further.
        QVERIFY(test::txtMain(window)->text().startsWith(QStringLiteral("III. ")));
        QVERIFY(test::txtMain(window)->text().contains(QStringLiteral("V. Section 5.")));
        clickNavigator(window, NavigatorMove::Last);
        QCOMPARE(currentId(window), 10);
        clickNavigator(window, NavigatorMove::Previous);
        QCOMPARE(currentId(window), 9);
        clickNavigator(window, NavigatorMove::First);
        QCOMPARE(currentId(window), 1);
        QCOMPARE(test::cmbGoto(window)->currentIndex(), 0);
    }

    // The caption shows whole where it fits, a little smaller where it almost
    // fits and, on a bar too narrow, its beginning with an ellipsis, never a
    // middle cut off at both ends.
    void navigatorCaptionFitsItsBar_data()
    {
        QTest::addColumn<double>("room"); // of the caption's width at the bar's font
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("wide") << 2.0 << true << false;
        QTest::newRow("almost") << 0.9 << true << true;
        QTest::newRow("narrow") << 0.5 << false << false;
    }

    void navigatorCaptionFitsItsBar()
    {
        QFETCH(double, room);
        QFETCH(bool, whole);
        QFETCH(bool, smaller);
        NavigatorBar bar;
        const int height = 22;
        const int caption = bar.fontMetrics().horizontalAdvance(bar.caption());
        // The width is derived from the caption as measured in the bar's own font, so the three
        // cases hold whatever font the machine has. It adds 4 * 22 = 88 pixels for the four move
        // buttons, the wanted share of the caption's width and 4 pixels to spare.
        bar.resize(4 * height + int(room * caption) + 4, height);
        bar.show();
        auto* label = bar.findChild<QLabel*>(QStringLiteral("datMainCaption"));
        QVERIFY(label);
        const QString shown = label->text();
        QVERIFY2(QFontMetricsF(label->font()).horizontalAdvance(shown) <=
                     label->contentsRect().width(),
                 qPrintable(shown));
        if (whole) {
            QCOMPARE(shown, bar.caption());
        } else {
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            // Taking off the last character removes the ellipsis; what is left must be the
            // unchanged beginning of the caption.
            QVERIFY2(bar.caption().startsWith(shown.chopped(1)), qPrintable(shown));
        }
        QCOMPARE(label->font().pointSizeF() < bar.font().pointSizeF(), smaller);
        // A shortened caption must not shorten what a screen reader or the tooltip gives, so both
        // are checked against the full text in all three cases.
        QCOMPARE(label->accessibleName(), QStringLiteral("Click here to move around"));
        QCOMPARE(label->toolTip(), QStringLiteral("Click here to move around"));
    }

    void navigatorStaysAtTheEnds_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("button");
        QTest::newRow("previous on the first row") << 1 << int(NavigatorMove::Previous);
        QTest::newRow("next on the last row") << 6 << int(NavigatorMove::Next);
    }
    void navigatorStaysAtTheEnds()
    {
        QFETCH(int, at);
        QFETCH(int, button);
        frmMain* window = open(MainWindowFixture::SimpleRows(6), 1);
        window->datMain().FindFirst(SectionCriteria(at));
        // Read after FindFirst, so the comparison below is with the page at the end being tested
        // and not with the one the window opened on.
        const QString page = test::txtMain(window)->text();
        clickNavigator(window, NavigatorMove(button));
        QCOMPARE(currentId(window), at);
        QCOMPARE(test::txtMain(window)->text(), page);
        // Moving past either end of a record set could leave it without a current record; the bar
        // has to stay on the end row, and do so without a message.
        QVERIFY(window->datMain().hasCurrentRecord());
        QVERIFY(m_fixture.dialogs().messages.isEmpty());
    }

    // ---- the scroll bar

    void scrollBarGoesToItsSection()
    {
        frmMain* window = open(MainWindowFixture::SimpleRows(), 1);
        test::hsbMain(window)->setValue(12);
        QCOMPARE(currentId(window), 12);
        QVERIFY(test::txtMain(window)->text().startsWith(QStringLiteral("XII. ")));
        QCOMPARE(test::cmbGoto(window)->currentIndex(), 11);
        test::hsbMain(window)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(currentId(window), 13);
        // A page step is five sections, whatever the number of sections shown on a page: 13
        // becomes 18.
        test::hsbMain(window)->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(currentId(window), 18);
        QVERIFY(!test::cmdLocate(window)->isVisible());
        // Other moves leave the scroll bar where it is.
        clickNavigator(window, NavigatorMove::Last);
        // The scroll bar keeps 18 although the current record is now the last one, so its value
        // must not be read as the current section.
        QCOMPARE(test::hsbMain(window)->value(), 18);
    }

    void draggingShowsTheIndicator()
    {
        frmMain* window = open(MainWindowFixture::SimpleRows(), 1);
        QScrollBar* bar = test::hsbMain(window);
        // The spy is made after the window has opened, so the page shown at the start is not
        // counted.
        QSignalSpy pages(window, &frmMain::pageShown);
        // With the slider marked as down, the positions set next count as dragging, which brings
        // up the indicator instead of turning the page.
        bar->setSliderDown(true);
        bar->setSliderPosition(80);
        bar->setSliderPosition(165);
        QVERIFY(test::cmdLocate(window)->isVisible());
        QCOMPARE(test::cmdLocate(window)->text(), QStringLiteral("Section CLXV"));
        const QRect frame = TwipsGeometry(test::famMove(window));
        QCOMPARE(TwipsGeometry(test::cmdLocate(window)),
                 QRect(frame.left() + 1587, frame.top() + 255 - 330 + 20, 1380, 330));
        // Nothing is searched during the drag.
        QCOMPARE(pages.count(), 0);
        QCOMPARE(currentId(window), 1);

        // Letting go is what starts the search. Two positions were passed on the way, yet one page
        // is shown, for the last of them.
        bar->setSliderDown(false);
        QVERIFY(!test::cmdLocate(window)->isVisible());
        QCOMPARE(currentId(window), 165);
        QCOMPARE(pages.count(), 1);
        QVERIFY(test::txtMain(window)->text().startsWith(QStringLiteral("CLXV. ")));
    }

    void dragLetGoWhereItStartedHidesTheIndicator()
    {
        frmMain* window = open(MainWindowFixture::SimpleRows(), 1);
        QScrollBar* bar = test::hsbMain(window);
        bar->setSliderDown(true);
        bar->setSliderPosition(40);
        QVERIFY(test::cmdLocate(window)->isVisible());
        // The slider is back at its starting value before it is let go, so no section change
        // follows. Hiding the indicator therefore cannot depend on a new page being shown.
        bar->setSliderPosition(1);
        bar->setSliderDown(false);
        QVERIFY(!test::cmdLocate(window)->isVisible());
        QCOMPARE(currentId(window), 1);
    }

    // ---- the go-to list

    void goToListChoiceSearchesOnce()
    {
        frmMain* window = open(MainWindowFixture::SimpleRows(), 1);
        QSignalSpy pages(window, &frmMain::pageShown);
        QComboBox* list = test::cmbGoto(window);
        QVERIFY(test::tabTo(window, QStringLiteral("cmbGoto")));
        test::press(Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(list->view()->isVisible());
        for (int line = 0; line < 3; ++line)
            test::press(Qt::Key_Down);
        test::press(Qt::Key_Return);
        QTRY_COMPARE(currentId(window), 4);
        QVERIFY(test::txtMain(window)->text().startsWith(QStringLiteral("IV. ")));
        QCOMPARE(list->currentIndex(), 3);
        QCOMPARE(pages.count(), 1);
    }

    void goToListIgnoresTheProgramsOwnMoves()
    {
        frmMain* window = open(MainWindowFixture::SimpleRows(), 1);
        window->flags().UpdatingGotoList = true;
        window->cmbGoto_Click(40);
        window->flags().UpdatingGotoList = false;
        QCOMPARE(currentId(window), 1);
        window->cmbGoto_Click(40);
        QCOMPARE(currentId(window), 41);
    }

    void arrowHeldInQueryResultsRefusesOnce()
    {
        // The message box takes the mouse release from the scroll bar; the arrow
        // must not go on repeating behind it and stack further messages.
        frmMain* window = open(MainWindowFixture::SimpleRows(20), 1);
        // The flag and the record source are set together, since the refusals go by the flag and
        // the rows come from the query. After Refresh the current record is the first match,
        // section 2.
        window->flags().QueryActive = true;
        window->datMain().setRecordSource(
            QStringLiteral("SELECT * FROM tblMain WHERE ID IN (2, 5, 9) ORDER BY ID"));
        window->datMain().Refresh();
        auto& dialogs = m_fixture.dialogs();
        dialogs.clear();
        bool repeated = false;
        dialogs.onMessage = [&](const test::MessageCall&) {
            // Waiting here keeps the event loop running inside the first message, as an open box
            // would, so a repeat timer still active in the scroll bar gets its chance to fire.
            // 1500 ms is well beyond the half second Qt waits before a held arrow repeats. The
            // size check keeps a second message from starting a wait of its own.
            if (dialogs.messages.size() == 1) // while the first box is open
                repeated = QTest::qWaitFor([&] { return dialogs.messages.size() > 1; }, 1500);
        };
        QScrollBar* bar = test::hsbMain(window);
        // Aims at the middle of the arrow at the right end, taking the arrow to be as wide as the
        // bar is high.
        const QPoint rightArrow(bar->width() - bar->height() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, rightArrow);
        // The handler holds references to this function's locals, so it is taken off before they
        // go out of scope.
        dialogs.onMessage = nullptr;
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, rightArrow);
        QVERIFY(!repeated);
        QCOMPARE(dialogs.messageTexts(), QStringList{UnQueryFirstMessage});
        QCOMPARE(currentId(window), 2);
    }

    void queryResultsRefuseScrollBarAndList()
    {
        frmMain* window = open(MainWindowFixture::SimpleRows(20), 1);
        window->flags().QueryActive = true;
        window->datMain().setRecordSource(
            QStringLiteral("SELECT * FROM tblMain WHERE ID IN (2, 5, 9) ORDER BY ID"));
        window->datMain().Refresh();
        QCOMPARE(currentId(window), 2);
        auto& dialogs = m_fixture.dialogs();
        dialogs.clear();

        // The scroll bar and the list both refuse during a query, but with different messages and
        // icons, so the two are checked one after the other against a growing message count.
        test::hsbMain(window)->setValue(7);
        QCOMPARE(currentId(window), 2);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, UnQueryFirstMessage);
        QCOMPARE(dialogs.messages[0].icon, MessageIcon::Information);
        QCOMPARE(dialogs.messages[0].title, ProductTitle);

        QVERIFY(test::tabTo(window, QStringLiteral("cmbGoto")));
        test::press(Qt::Key_Down);
        QCOMPARE(currentId(window), 2);
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(dialogs.messages[1].text, NotInQueryMessage);
        QCOMPARE(dialogs.messages[1].icon, MessageIcon::Exclamation);
        QCOMPARE(dialogs.messages[1].title, ProductTitle);

        // The navigator is still allowed because it moves within the query's own rows: 2, 5, 9,
        // then 9 again at the end, and First returns to 2.
        clickNavigator(window, NavigatorMove::Next);
        QCOMPARE(currentId(window), 5);
        clickNavigator(window, NavigatorMove::Next);
        clickNavigator(window, NavigatorMove::Next);
        QCOMPARE(currentId(window), 9);
        clickNavigator(window, NavigatorMove::First);
        QCOMPARE(currentId(window), 2);
        QCOMPARE(dialogs.messages.size(), 2);
    }

    void headersButtonOpensTheHeadersIndex()
    {
        frmMain* window = open(MainWindowFixture::SimpleRows(5), 1);
        window->datMain().FindFirst(SectionCriteria(3));
        QCOMPARE(test::cmdGoTo(window)->text(), QStringLiteral("&Headers"));
        QTest::mouseClick(test::cmdGoTo(window), Qt::LeftButton);
        auto* headers = test::OpenWindow<frmHeaders>(QStringLiteral("frmHeaders"));
        QVERIFY(headers);
        // Five rows with section 3 current leave III, IV and V, which makes the three headers
        // below.
        QVERIFY(headers->isVisible());
        // The index of the record set as it is now: from section III onward.
        QCOMPARE(headers->lstAll()->count(), 3);
        QCOMPARE(headers->HeaderIDs()[0], qint16(3));
        QCOMPARE(currentId(window), 3);
    }

    // ---- the go-to-page dialog

    void gotoPageDialogOffersEveryPage()
    {
        frmMain* window = open(pagedRows(), 1);
        frmGoto* dialog = openGoto(window);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Go to page..."));
        QVERIFY(!dialog->isModal());
        QCOMPARE(InsideTwips(dialog), QSize(2580, 1230));
        // Pages 3 to 346 make 346 - 3 + 1 = 344 lines, so the last one has index 343.
        QCOMPARE(dialog->cmbPage()->count(), 344);
        QCOMPARE(dialog->cmbPage()->itemText(0), QStringLiteral("3"));
        QCOMPARE(dialog->cmbPage()->itemText(343), QStringLiteral("346"));
        QCOMPARE(dialog->cmbPage()->currentText(), QStringLiteral("3"));
        QVERIFY(dialog->cmbPage()->isEditable());
        QCOMPARE(dialog->cmdGoto(0)->text(), QStringLiteral("&Go!"));
        QCOMPARE(dialog->cmdGoto(1)->text(), QStringLiteral("&Cancel"));
        QVERIFY(dialog->cmdGoto(0)->isDefault());
        QCOMPARE(TwipsGeometry(dialog->cmbPage()), QRect(630, 210, 1275, 315));
        QCOMPARE(TwipsGeometry(dialog->cmdGoto(1)), QRect(1365, 735, 1065, 435));
    }

    void gotoPageOutOfRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty box") << QString();
        QTest::newRow("0") << QStringLiteral("0");
        QTest::newRow("347") << QStringLiteral("347");
    }
    void gotoPageOutOfRange()
    {
        QFETCH(QString, typed);
        frmMain* window = open(pagedRows(), 1);
        // A closed dialog is deleted, and QPointer then turns null. That lets the tests tell a
        // dialog that is still open from one that is gone without touching a dead pointer.
        QPointer<frmGoto> dialog = openGoto(window);
        type(dialog, typed);
        test::press(Qt::Key_Return);
        const auto& messages = m_fixture.dialogs().messages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text,
                 QStringLiteral("Please enter or choose a number between 3 and 346"));
        QCOMPARE(messages[0].icon, MessageIcon::Information);
        QCOMPARE(messages[0].title, ProductTitle);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->cmbPage()->hasFocus());
        QCOMPARE(currentId(window), 1);
    }

    void gotoPageGoesToTheFirstSectionOfThePage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("section"); // 0: the go-to-page message
        QTest::newRow("12abc goes to page 12") << QStringLiteral("12abc") << 6;
        QTest::newRow("two sections begin on page 20: the first") << QStringLiteral("20") << 9;
        // The search matches the page on which a section begins. None begins on page 2, and page
        // 14 falls between section 6 on page 12 and section 7 on page 15, so both pass the range
        // check and end in the not-found message.
        QTest::newRow("2 passes the range check, finds nothing") << QStringLiteral("2") << 0;
        QTest::newRow("a page in the middle of a section") << QStringLiteral("14") << 0;
        QTest::newRow("a fraction finds nothing") << QStringLiteral("12.5") << 0;
    }
    void gotoPageGoesToTheFirstSectionOfThePage()
    {
        QFETCH(QString, typed);
        QFETCH(int, section);
        frmMain* window = open(pagedRows(), 1);
        // Starting from section 3 makes a failed search visible: the record must still be 3, not
        // the first row.
        window->datMain().FindFirst(SectionCriteria(3));
        QPointer<frmGoto> dialog = openGoto(window);
        type(dialog, typed);
        QTest::mouseClick(dialog->cmdGoto(0), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        // The flag and the wait cursor have to be reset whether or not the page was found, so both
        // are checked before the outcomes part.
        QVERIFY(!window->flags().GoingToPage);
        QVERIFY(!QGuiApplication::overrideCursor());
        const auto& messages = m_fixture.dialogs().messages;
        if (section == 0) {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages[0].text, PageNotFoundMessage);
            QCOMPARE(messages[0].icon, MessageIcon::Information);
            QCOMPARE(currentId(window), 3);
        } else {
            QVERIFY(messages.isEmpty());
            QCOMPARE(currentId(window), section);
            QCOMPARE(test::cmbGoto(window)->currentIndex(), section - 1);
        }
    }

    void gotoPageCancelLeavesThePage()
    {
        frmMain* window = open(pagedRows(), 1);
        QPointer<frmGoto> dialog = openGoto(window);
        type(dialog, QStringLiteral("20"));
        QTest::mouseClick(dialog->cmdGoto(1), Qt::LeftButton);
        // Wait for the deletion before opening again, since openGoto looks the dialog up among the
        // window's children and could otherwise return the old one.
        QTRY_VERIFY(!dialog);
        dialog = openGoto(window);
        QCOMPARE(dialog->cmbPage()->currentText(), QStringLiteral("3")); // built anew
        test::press(Qt::Key_Escape);
        QTRY_VERIFY(!dialog);
        QCOMPARE(currentId(window), 1);
        QVERIFY(m_fixture.dialogs().messages.isEmpty());
    }

    void gotoPageComesBackToTheFront()
    {
        frmMain* window = open(pagedRows(), 1);
        QPointer<frmGoto> dialog = openGoto(window);
        window->activateWindow();
        // The dialog is not modal, so the main window can be activated; the dialog answers with
        // one beep and takes the activation back.
        QTRY_COMPARE(m_fixture.dialogs().beeps, 1);
        QTRY_COMPARE(QApplication::activeWindow(), dialog.data());
        QVERIFY(dialog->isVisible());
    }

    void rangeMessageIsNoOtherWindow()
    {
        frmMain* window = open(pagedRows(), 1);
        QPointer<frmGoto> dialog = openGoto(window);
        // The message box is a modal wait over the dialog, as the real one is.
        m_fixture.dialogs().onMessage = [&dialog](const test::MessageCall&) {
            // A real modal window is needed here, because the dialog must actually lose the
            // activation for the test to mean anything. That loss must not be treated like a
            // switch to the main window, so no beep may follow.
            QDialog box(dialog);
            box.setModal(true);
            box.show();
            QVERIFY(test::WaitForActiveWindow(&box));
            box.close();
            dialog->activateWindow(); // where a desktop gives the activation back
        };
        type(dialog, QStringLiteral("0"));
        QTest::mouseClick(dialog->cmdGoto(0), Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), dialog.data());
        QCOMPARE(m_fixture.dialogs().messages.size(), 1);
        QCOMPARE(m_fixture.dialogs().beeps, 0);
        m_fixture.dialogs().onMessage = nullptr;
    }

private:
    frmMain* open(const QVector<BookRow>& rows, int perPage)
    {
        m_fixture.prepare(rows);
        // The settings are changed between prepare and show, so the window already starts with
        // this number of sections per page.
        m_fixture.settings().Settings.ParagraphsPerPage = qint16(perPage);
        frmMain* window = m_fixture.show();
        // No test can go on without a window, and qFatal ends the whole run instead of handing a
        // null pointer to the callers.
        if (!window)
            qFatal("the main window did not start");
        return window;
    }

    // Sections 1 to 12 on pages 3, 5, 7, 9, 11, 12, 15, 17, 20, 20, 23, 25.
    static QVector<BookRow> pagedRows()
    {
        QVector<BookRow> rows = MainWindowFixture::SimpleRows(12);
        // The loop runs over the rows, not over this array, so the array needs an entry for each
        // row asked for above. Page 20 appears twice, for sections 9 and 10, and gaps such as 13
        // and 14 are needed by the search cases.
        const int pages[] = {3, 5, 7, 9, 11, 12, 15, 17, 20, 20, 23, 25};
        for (int i = 0; i < rows.size(); ++i)
            rows[i].page = pages[i];
        return rows;
    }

    static int currentId(frmMain* window)
    {
        // Reads the record set itself and not a control, so it can disagree with the list or the
        // scroll bar when one of them lags behind.
        return window->datMain().field(QStringLiteral("ID")).toInt();
    }

    static void clickNavigator(frmMain* window, NavigatorMove move)
    {
        QTest::mouseClick(test::navigator(window)->button(move), Qt::LeftButton);
    }

    frmGoto* openGoto(frmMain* window)
    {
        // Offscreen, a closed dialog gives the activation back to no one.
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            if (!test::WaitForActiveWindow(window))
                qWarning("the main window did not become active");
        }
        // The dialog is opened by its key, so the main window has to be active first. If no dialog
        // appears, the result is null; a missed activation only warns, and the caller's own checks
        // then decide.
        test::press(Qt::Key_F5);
        frmGoto* dialog = window->findChild<frmGoto*>();
        if (dialog && !test::WaitForActiveWindow(dialog))
            qWarning("frmGoto did not become active");
        return dialog;
    }

    static void type(frmGoto* dialog, const QString& text)
    {
        // The page box holds the focus.
        QCOMPARE(QApplication::focusWidget(), dialog->cmbPage());
        // The box opens with page 3 in it, so the old text is selected and deleted first. With an
        // empty text nothing is typed afterwards, which produces the empty box case.
        test::press(Qt::Key_A, Qt::ControlModifier);
        test::press(Qt::Key_Delete);
        test::type(text);
    }

    // Qt Test uses one object of this class for the whole run, so this fixture is shared by all
    // the tests and depends on cleanup between them.
    MainWindowFixture m_fixture;
};

// Supplies main with a QApplication, which the widgets need. Since the Q_OBJECT class is defined
// in a source file, its generated moc code has to be included after the class.
QTEST_MAIN(PageNavigationTest)
#include "tst_pagenavigation.moc"
