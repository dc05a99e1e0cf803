/*
 * Drives the query dialog inside a running application: it fills boxes, sends mouse and key
 * events, then reads the outcome from the widgets, the main window's rows and the recorded
 * messages. A pointer to the dialog does not stay good, because activating the main window while
 * the dialog is open replaces it with a new one that carries over the texts alone. The tests that
 * cause this look the dialog up again by name and may watch the old one through a QPointer.
 * Closing, deletion and activation settle in the event loop, so they are waited for.
 */
#include "QueryDriver.h"
#include "SearchWindowHelpers.h"
#include "common/ui/ActivationWatcher.h"
#include "common/ui/TextBox.h"
#include "support/FocusKeys.h"
#include "support/NullDialogs.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

using namespace orisande;
using namespace orisande::test;

namespace {

const QString QueryCaption = QStringLiteral("Query to view only certain paragraphs");

// Shows every message as a real message box, modal as the program's own are,
// and presses its OK button once it is up and active. A box that does not
// become active within five seconds is closed all the same, unseen.
class RealMessageBoxes final : public NullDialogs
{
public:
    MessageAnswer message(QWidget* parent, const QString& text, const QString& title, MessageIcon,
                          MessageButtons) override
    {
        // The box comes before both timers and is the context of both connections. The timers are
        // destroyed first when the method returns, so neither can fire at a box that is gone.
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &box, [&box, this] {
            // Visible is not enough: the test needs the box to have really taken the activation,
            // so the timer asks again every 20 ms until the box is the active window.
            if (box.isVisible() && QApplication::activeWindow() == &box) {
                shownActive = true;
                box.accept();
            }
        });
        closer.start(20);
        QTimer rescue;
        rescue.setSingleShot(true);
        // Without this way out, a box that never became active would keep exec() running and hang
        // the test. Rejecting it leaves shownActive false, which is how the caller learns of it.
        QObject::connect(&rescue, &QTimer::timeout, &box, [&box] { box.reject(); });
        rescue.start(5000);
        // exec() runs its own event loop, and both timers fire within it. It returns after either
        // accept() or reject(), so the count below rises for a rescued box too.
        box.exec();
        ++shown;
        return MessageAnswer::Ok;
    }

    int shown = 0;
    // Set once a box has been seen active and never cleared again, so with several boxes it would
    // say only that at least one of them was.
    bool shownActive = false;
};

// Alt+Q in the main window, as the reader opens the dialog.
frmQuery* openByKeyboard()
{
    // The key goes to whatever holds the focus, so the main window must be active before this is
    // called.
    press(Qt::Key_Q, Qt::AltModifier);
    if (!QTest::qWaitFor(
            [] { return test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")) != nullptr; }))
        return nullptr;
    // The dialog is looked up afresh after the wait, since the waiting lambda only reports that
    // one exists. The result is null both when no dialog opened and when it opened without
    // becoming active.
    frmQuery* dialog = test::OpenWindow<frmQuery>(QStringLiteral("frmQuery"));
    return WaitForActiveWindow(dialog) ? dialog : nullptr;
}

} // namespace

// QObject has to stand first among the bases, as moc requires. QueryDriver supplies the shared
// state, m_window and m_fixture, and helpers such as openQuery, fill and pressOk.
class QueryDialogTest final : public QObject, public QueryDriver
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    // Runs before every test function and every data row, so no dialog texts or query rows carry
    // over from one to the next. If start() fails, the test itself is not run.
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    void dialogHasItsBoxesConnectorsAndButtons();
    void clearFormEmptiesTheBoxesAndShowsOr();
    void reopeningKeepsTheTextsOnly();
    void returnsToTheFrontWhenAnotherWindowIsActivated();
    void itsOwnMessageBoxesDoNotRebuildIt();
    void twoWindowsInFrontDoNotFightForever();
    void enterPressesOkAndEscapeCancels();
    void enteringABoxSelectsItsText_data();
    void enteringABoxSelectsItsText();
    void theBoxMenuPastesAtTheCaret();
    void comingBackFromAnotherApplicationKeepsTheCaret();
    void boxZeroHoldsTheFocusWhenShown();
    void boxZeroHoldsTheFocusAfterReturningToTheFront();
    void tabWalksTheCheckBoxTheRowsThenTheButtons();
};

void QueryDialogTest::dialogHasItsBoxesConnectorsAndButtons()
{
    frmQuery* dialog = openQuery();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("frmQuery"));
    QCOMPARE(dialog->windowTitle(), QueryCaption);
    QVERIFY(!dialog->isModal());
    for (int i = 0; i < QueryBoxCount; ++i) {
        QCOMPARE(dialog->txtQuery(i)->objectName(), QStringLiteral("txtQuery_%1").arg(i));
        // The accessor and the lookup by object name must lead to the same widget, because other
        // tests here find their place by names such as txtQuery_1.
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("txtQuery_%1").arg(i)),
                 dialog->txtQuery(i));
    }
    for (int i = 0; i < QueryConnectorCount; ++i) {
        QComboBox* connector = dialog->cboAndOr(i);
        QCOMPARE(connector->objectName(), QStringLiteral("cboAndOr_%1").arg(i));
        QVERIFY(!connector->isEditable());
        QCOMPARE(connector->count(), 2);
        QCOMPARE(connector->itemText(0), QStringLiteral("AND"));
        QCOMPARE(connector->itemText(1), QStringLiteral("OR"));
        // AND is the state of a newly built dialog. Clear Form sets OR instead, so the two states
        // must not be taken for one another.
        QCOMPARE(connector->currentText(), QStringLiteral("AND"));
        // Connector r - 1 stands on the row of box r.
        QCOMPARE(connector->y(), dialog->txtQuery(i + 1)->y());
    }
    QCOMPARE(dialog->chkHeader()->text(),
             QStringLiteral("View results in a header index (Like a list)"));
    QVERIFY(!dialog->chkHeader()->isChecked());
    QCOMPARE(dialog->cmdQuery(0)->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog->cmdQuery(1)->text(), QStringLiteral("Clear &Form"));
    QCOMPARE(dialog->cmdQuery(2)->text(), QStringLiteral("&Cancel"));
    // Being the default button is what lets Return press OK while the focus is in a text box.
    QVERIFY(dialog->cmdQuery(0)->isDefault());
    // Opening it again while it is open shows the same dialog.
    QCOMPARE(openQuery(), dialog);
}

void QueryDialogTest::clearFormEmptiesTheBoxesAndShowsOr()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {"a", "b", "c", "d", "e", "f", "g"});
    QTest::mouseClick(dialog->cmdQuery(1), Qt::LeftButton);
    for (int i = 0; i < QueryBoxCount; ++i)
        QCOMPARE(dialog->txtQuery(i)->text(), QString());
    // Clearing is not the same as opening anew: here the connectors end on OR, while a new dialog
    // shows AND.
    for (int i = 0; i < QueryConnectorCount; ++i)
        QCOMPARE(dialog->cboAndOr(i)->currentText(), QStringLiteral("OR"));
    // Clear Form must leave this very dialog open, neither closing nor replacing it.
    QCOMPARE(test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")), dialog);
    QCOMPARE(m_window->queryState().QueryTexts[0],
             QString()); // the texts of the run change when it closes
}

void QueryDialogTest::reopeningKeepsTheTextsOnly()
{
    frmQuery* dialog = openQuery();
    // The gaps are deliberate: boxes 1, 3, 4 and 5 stay empty, so a text that slipped into a
    // neighbouring box on reopening would show. The connectors and the check box are moved off
    // their starting values for the same reason.
    fill(dialog, {"one", "", "three", "", "", "", "seven"}, QStringLiteral("OOOOOO"));
    dialog->chkHeader()->setChecked(true);
    // A QPointer turns null when its object is deleted. It can therefore tell a dialog that was
    // destroyed from one that is merely hidden.
    QPointer<frmQuery> first = dialog;
    QTest::mouseClick(dialog->cmdQuery(2), Qt::LeftButton);
    QTRY_VERIFY(!test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));
    QTRY_VERIFY(QApplication::activeWindow() == m_window);
    // The record source is still the whole table and no message was given, so Cancel kept the
    // texts without running a query.
    QCOMPARE(m_window->datMain().recordSource(), QStringLiteral("tblMain"));
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
    QTRY_VERIFY(!first);

    // The old raw pointer is dead by now and must be replaced before it is used again.
    dialog = openQuery();
    QVERIFY(dialog);
    QCOMPARE(dialog->txtQuery(0)->text(), QStringLiteral("one"));
    QCOMPARE(dialog->txtQuery(1)->text(), QString());
    QCOMPARE(dialog->txtQuery(2)->text(), QStringLiteral("three"));
    QCOMPARE(dialog->txtQuery(6)->text(), QStringLiteral("seven"));
    for (int i = 0; i < QueryConnectorCount; ++i)
        QCOMPARE(dialog->cboAndOr(i)->currentText(), QStringLiteral("AND"));
    QVERIFY(!dialog->chkHeader()->isChecked());
}

void QueryDialogTest::returnsToTheFrontWhenAnotherWindowIsActivated()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {"one", "two"}, QStringLiteral("O"));
    dialog->chkHeader()->setChecked(true);
    QPointer<frmQuery> first = dialog;

    m_window->activateWindow();
    // The first half rules out the moment when no dialog is open. The second holds whether the old
    // dialog still exists or has been deleted, since a deleted one reads as null and any open
    // dialog differs from null.
    QTRY_VERIFY(test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")) &&
                test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")) != first.data());
    frmQuery* again = test::OpenWindow<frmQuery>(QStringLiteral("frmQuery"));
    QTRY_VERIFY(again->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(again));
    QCOMPARE(again->txtQuery(0)->text(), QStringLiteral("one"));
    QCOMPARE(again->txtQuery(1)->text(), QStringLiteral("two"));
    // Connector 0 was set to OR and the check box was ticked, yet the new dialog has AND and no
    // tick: a rebuild carries the texts over and nothing else.
    QCOMPARE(again->cboAndOr(0)->currentText(), QStringLiteral("AND"));
    QVERIFY(!again->chkHeader()->isChecked());
    QTRY_VERIFY(!first);
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
}

void QueryDialogTest::itsOwnMessageBoxesDoNotRebuildIt()
{
    frmQuery* dialog = openQuery();
    // An empty box 0 before a filled box 1 makes OK answer with a message. The connectors are set
    // to OR so that a rebuild, which resets them to AND, would be noticed below.
    fill(dialog, {QString(), QStringLiteral("grace")}, QStringLiteral("OO"));
    RealMessageBoxes boxes;
    m_fixture.dialogs().handOver = &boxes;
    pressOk(dialog);
    // Both results are copied and handOver is cleared before the first check. A failed QCOMPARE
    // returns from the function at once, and handOver would then still point at a local object
    // that no longer exists.
    const int shown = boxes.shown;
    const bool wasActive = boxes.shownActive;
    m_fixture.dialogs().handOver = nullptr;
    QCOMPARE(shown, 1);
    QVERIFY(wasActive);
    // The box's activation, which a rebuild would answer, came while it was
    // up; what an answer posted (a close, a deletion, a new dialog) runs now.
    QCoreApplication::processEvents();
    // processEvents() alone does not carry out deletions posted with deleteLater() here, so they
    // are sent explicitly. Otherwise a replaced dialog could still be found and pass for the one
    // that stayed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")), dialog);
    QCOMPARE(dialog->cboAndOr(0)->currentText(), QStringLiteral("OR"));
    QCOMPARE(dialog->cboAndOr(1)->currentText(), QStringLiteral("OR"));
}

void QueryDialogTest::twoWindowsInFrontDoNotFightForever()
{
    frmQuery* dialog = openQuery();
    QVERIFY(dialog);
    fill(dialog, {QStringLiteral("kept")});
    // Another window that takes the front back whenever it loses it.
    QWidget other;
    other.setObjectName(QStringLiteral("otherWindow"));
    int otherReturns = 0;
    QObject::connect(new ActivationWatcher(&other), &ActivationWatcher::otherWindowActivated,
                     &other, [&] {
                         ++otherReturns;
                         other.raise();
                         other.activateWindow();
                     });
    other.show();
    other.activateWindow();
    // Waiting for at least one return makes sure the two windows really did compete before the
    // count is judged.
    QTRY_VERIFY(otherReturns >= 1 && QApplication::activeWindow() == &other);
    for (int pass = 0; pass < 50; ++pass)
        QCoreApplication::processEvents();
    // The first fifty passes let the exchange run out, and the next fifty must add nothing. Equal
    // counts show that it has stopped, and the limit of four that it stopped early.
    const int settled = otherReturns;
    for (int pass = 0; pass < 50; ++pass)
        QCoreApplication::processEvents();
    QCOMPARE(otherReturns, settled);
    QVERIFY(settled <= 4);
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&other));
    // The dialog is still open behind it, with its texts.
    QVERIFY(test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));
    // Looked up by name because the dialog may have been rebuilt during the exchange, which would
    // leave the first pointer stale.
    QCOMPARE(test::OpenWindow<frmQuery>(QStringLiteral("frmQuery"))->txtQuery(0)->text(),
             QStringLiteral("kept"));

    // Once the reader acts again, the dialog comes back to the front.
    other.close();
    // With the other window closed, this click in the main text stands for the reader's action
    // that lets the dialog come forward again.
    QTest::mouseClick(test::txtMain(m_window)->viewport(), Qt::LeftButton);
    m_window->activateWindow();
    QTRY_VERIFY(test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")) &&
                QApplication::activeWindow() ==
                    test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));
}

void QueryDialogTest::enterPressesOkAndEscapeCancels()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("mercy")});
    QVERIFY(WaitForActiveWindow(dialog));
    // The focus has to be in box 0 here, so that Return is tried from a text box and not from the
    // OK button itself.
    QCOMPARE(focusName(), QStringLiteral("txtQuery_0"));
    press(Qt::Key_Return);
    QCOMPARE(RowsOf(m_window), (IdList{2, 8, 11}));
    QTRY_VERIFY(!test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));

    dialog = openQuery();
    QVERIFY(WaitForActiveWindow(dialog));
    press(Qt::Key_Escape);
    QTRY_VERIFY(!test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));
    QTRY_VERIFY(QApplication::activeWindow() == m_window);
    // Still the rows found for "mercy": Escape closes the dialog without running a query or
    // undoing the last one.
    QCOMPARE(RowsOf(m_window), (IdList{2, 8, 11}));
}

void QueryDialogTest::enteringABoxSelectsItsText_data()
{
    // Forward, box 1 lies three steps from box 0, past the check box and connector 0. Backward,
    // the walk comes round through the buttons and the later rows, so the box is entered from its
    // other side.
    QTest::addColumn<TabWay>("way");
    QTest::newRow("Tab") << TabWay::Forward;
    QTest::newRow("Shift+Tab") << TabWay::Backward;
}

void QueryDialogTest::enteringABoxSelectsItsText()
{
    QFETCH(TabWay, way);
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("first"), QStringLiteral("second")});
    QLineEdit* box = dialog->txtQuery(1);
    // Leaves the caret inside the word with nothing selected, so the full selection found later
    // can only come from entering the box.
    box->setCursorPosition(2);
    QVERIFY(WaitForActiveWindow(dialog));
    QCOMPARE(focusName(), QStringLiteral("txtQuery_0"));
    QVERIFY(tabTo(dialog, QStringLiteral("txtQuery_1"), way));
    QCOMPARE(box->selectedText(), QStringLiteral("second"));
    QCOMPARE(box->selectionStart(), 0);
}

void QueryDialogTest::theBoxMenuPastesAtTheCaret()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("first"), QStringLiteral("second")});
    QLineEdit* box = dialog->txtQuery(1);
    QVERIFY(WaitForActiveWindow(dialog));
    QVERIFY(tabTo(dialog, QStringLiteral("txtQuery_1")));
    // Entering by Tab has selected the whole text. End drops that selection and puts the caret
    // behind "second", where the paste is to land.
    press(Qt::Key_End);
    QApplication::clipboard()->setText(QStringLiteral(" third"));

    // The box's own menu, by the right button: closing it is no entering of
    // the box, so its text is not selected for Paste to replace.
    QTest::mouseClick(dialog->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      box->mapTo(dialog, box->rect().center()));
    // The menu is a popup with an event loop of its own to feed, so it is waited for and then
    // found as the active popup.
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* paste = nullptr;
    for (QAction* entry : menu->actions()) {
        // Only the beginning is compared, because Qt may append the shortcut to the text of the
        // entry.
        if (entry->text().startsWith(QLatin1String("&Paste")))
            paste = entry;
    }
    QVERIFY(paste && paste->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(paste).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(focusName(), QStringLiteral("txtQuery_1"));
    // Had the closing menu selected the text again, Paste would have replaced it and left " third"
    // alone.
    QCOMPARE(box->text(), QStringLiteral("second third"));
    QCOMPARE(box->selectedText(), QString());
}

void QueryDialogTest::comingBackFromAnotherApplicationKeepsTheCaret()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("first"), QStringLiteral("second")});
    QVERIFY(WaitForActiveWindow(dialog));
    QVERIFY(tabTo(dialog, QStringLiteral("txtQuery_1")));
    press(Qt::Key_End);

    // A window that is none of the program's widgets stands for another
    // application's: the program loses the activation to it and gets it back.
    {
        // The inner block destroys this window before the dialog is activated again. While it is
        // active, QApplication has no active widget window at all, unlike when the reader turns to
        // the main window.
        QWindow other;
        other.resize(200, 100);
        other.show();
        other.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(QApplication::activeWindow(), nullptr);
    }
    dialog->activateWindow();
    QVERIFY(WaitForActiveWindow(dialog));
    // The same dialog must still be there: losing the activation to a foreign window is no reason
    // to rebuild it.
    QCOMPARE(test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")), dialog);
    QCOMPARE(focusName(), QStringLiteral("txtQuery_1"));
    QCOMPARE(dialog->txtQuery(1)->selectedText(), QString());
    type(QStringLiteral(" third"));
    QCOMPARE(dialog->txtQuery(1)->text(), QStringLiteral("second third"));
}

void QueryDialogTest::boxZeroHoldsTheFocusWhenShown()
{
    // The search field of the main window holds the focus first, so finding it in box 0 later
    // shows that opening the dialog moved it.
    QTRY_COMPARE(focusName(), QStringLiteral("txtFind"));
    frmQuery* dialog = openByKeyboard();
    QVERIFY(dialog);
    QCOMPARE(focusName(), QStringLiteral("txtQuery_0"));
    type(QStringLiteral("grace and"));
    QCOMPARE(dialog->txtQuery(0)->text(), QStringLiteral("grace and"));
    QVERIFY(!dialog->chkHeader()->isChecked()); // the blank went into the box
    press(Qt::Key_Escape);
    QTRY_VERIFY(!test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));

    // Opened again, the kept text is selected: what is typed replaces it.
    QVERIFY(WaitForActiveWindow(m_window));
    dialog = openByKeyboard();
    QVERIFY(dialog);
    QCOMPARE(focusName(), QStringLiteral("txtQuery_0"));
    QCOMPARE(dialog->txtQuery(0)->selectedText(), QStringLiteral("grace and"));
    type(QStringLiteral("mercy"));
    press(Qt::Key_Return);
    QTRY_VERIFY(!test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));
    // Row IDs for "mercy" alone. Had the typing been added to the kept text, the query would have
    // looked for "grace andmercy".
    QCOMPARE(RowsOf(m_window), (IdList{2, 8, 11}));
    // constLast() must not be called on an empty list, so this check comes first. The count of 3
    // in the message agrees with the three rows above.
    QVERIFY(!m_fixture.dialogs().messageTexts().isEmpty());
    QCOMPARE(m_fixture.dialogs().messageTexts().constLast(), QueryCountMessage(3));
}

void QueryDialogTest::boxZeroHoldsTheFocusAfterReturningToTheFront()
{
    QTRY_COMPARE(focusName(), QStringLiteral("txtFind"));
    QPointer<frmQuery> first = openByKeyboard();
    QVERIFY(first);
    type(QStringLiteral("grace"));
    // Three steps lead from box 0 over the check box and connector 0 to box 1.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("txtQuery_1"));
    type(QStringLiteral("mercy"));

    // The reader turns to the main window; the dialog comes back in front.
    QTest::mouseClick(test::txtMain(m_window)->viewport(), Qt::LeftButton);
    m_window->activateWindow();
    QTRY_VERIFY(test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")) &&
                test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")) != first.data());
    frmQuery* again = test::OpenWindow<frmQuery>(QStringLiteral("frmQuery"));
    QVERIFY(WaitForActiveWindow(again));
    // Compared by pointer, not by name: the old dialog had a txtQuery_0 too, and the focus must be
    // in the new one. It goes to box 0 although box 1 held it before.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(again->txtQuery(0)));
    QCOMPARE(again->txtQuery(0)->selectedText(), QStringLiteral("grace"));
    type(QStringLiteral("light"));
    QCOMPARE(again->txtQuery(0)->text(), QStringLiteral("light"));
    QCOMPARE(again->txtQuery(1)->text(), QStringLiteral("mercy"));
}

void QueryDialogTest::tabWalksTheCheckBoxTheRowsThenTheButtons()
{
    QTRY_COMPARE(focusName(), QStringLiteral("txtFind"));
    QVERIFY(openByKeyboard());
    // Box 0 first, then as on the screen: the check box above the boxes.
    QStringList expected{QStringLiteral("chkHeader")};
    // Starts at row 1 because box 0 has no connector. Row 1 adds cboAndOr_0 and txtQuery_1, row 2
    // adds cboAndOr_1 and txtQuery_2, and so on.
    for (int row = 1; row < QueryBoxCount; ++row)
        expected << QStringLiteral("cboAndOr_%1").arg(row - 1)
                 << QStringLiteral("txtQuery_%1").arg(row);
    // Ending on txtQuery_0 shows that the walk closes into a ring after Cancel.
    expected << QStringLiteral("cmdQuery_0") << QStringLiteral("cmdQuery_1")
             << QStringLiteral("cmdQuery_2") << QStringLiteral("txtQuery_0");
    QStringList walked;
    for (int i = 0; i < expected.size(); ++i) {
        press(Qt::Key_Tab);
        walked << focusName();
    }
    // Comparing whole lists also catches a control that is missing, extra or out of turn.
    QCOMPARE(walked, expected);
}

// Creates a QApplication, which widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(QueryDialogTest)
#include "tst_querydialog.moc"
