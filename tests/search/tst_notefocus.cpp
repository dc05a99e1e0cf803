// The empty-note rule runs when the focus moves from the note box to another
// control of the program, and only then: not when a menu pops up, a modal wait
// opens, or another application takes the activation.
#include "common/ui/TextBox.h"
#include "output/ui/frmTempWindow.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/StoredNote.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWindow>

using namespace orisande;
using namespace orisande::test;

namespace {

enum class Leaving
{
    Tab,
    ShiftTab,
    ClickOnFindBox,
    ProgramWindow, // the text window, opened by Ctrl+N
    MenuPopup,     // Alt+E opens the Edit menu, Esc closes it
    ModalWait,     // a modal dialog opens over the window
    OtherApplication,
};

} // namespace

class NoteFocusTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init()
    {
        m_window = m_fixture.start(MainWindowFixture::SimpleRows(5));
        QVERIFY(m_window);
    }
    void cleanup() { m_fixture.tearDown(); }

    void leavingTheNote_data();
    void leavingTheNote();

private:
    void leave(Leaving how);
    // The focus comes back to the note box after a leave that kept the window.
    void comeBack(Leaving how);

    MainWindowFixture m_fixture;
    frmMain* m_window = nullptr;
    QPointer<QWindow> m_otherApplication;
};

void NoteFocusTest::leave(Leaving how)
{
    switch (how) {
    case Leaving::Tab:
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("cmdFind_1"));
        break;
    case Leaving::ShiftTab:
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(), QStringLiteral("cmdBar"));
        break;
    case Leaving::ClickOnFindBox:
        QTest::mouseClick(test::txtFind(m_window), Qt::LeftButton);
        QCOMPARE(focusName(), QStringLiteral("txtFind"));
        break;
    case Leaving::ProgramWindow:
        press(Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(qobject_cast<frmTempWindow*>(QApplication::activeWindow()));
        break;
    case Leaving::MenuPopup:
        press(Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        break;
    case Leaving::ModalWait: {
        auto* wait = new QDialog(m_window);
        wait->setObjectName(QStringLiteral("modalWait"));
        wait->setAttribute(Qt::WA_DeleteOnClose);
        wait->setModal(true);
        wait->show();
        QVERIFY(WaitForActiveWindow(wait));
        break;
    }
    case Leaving::OtherApplication: {
        // A window that is none of the program's widgets stands for another
        // application's: the program loses the activation to it.
        auto* other = new QWindow;
        other->setObjectName(QStringLiteral("otherApplication"));
        other->resize(200, 100);
        other->show();
        other->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(other));
        QCOMPARE(QApplication::activeWindow(), nullptr);
        m_otherApplication = other;
        break;
    }
    }
}

void NoteFocusTest::comeBack(Leaving how)
{
    switch (how) {
    case Leaving::MenuPopup:
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // The offscreen platform hands the activation to a popup and leaves it
        // there when the popup closes; a desktop gives it back.
        m_window->activateWindow();
        QVERIFY(WaitForActiveWindow(m_window));
        // The menu bar keeps the keys until a second Esc.
        QTRY_COMPARE(focusName(), QStringLiteral("mnuMainBar"));
        QCOMPARE(test::txtNote(m_window)->text(), QString());
        press(Qt::Key_Escape);
        break;
    case Leaving::ModalWait:
        QApplication::activeModalWidget()->close();
        m_window->activateWindow(); // as the window manager does
        QVERIFY(WaitForActiveWindow(m_window));
        break;
    case Leaving::OtherApplication:
        delete m_otherApplication.data();
        m_window->activateWindow();
        QVERIFY(WaitForActiveWindow(m_window));
        break;
    default:
        return;
    }
    QTRY_COMPARE(focusName(), QStringLiteral("txtNote"));
}

void NoteFocusTest::leavingTheNote_data()
{
    QTest::addColumn<Leaving>("how");
    QTest::addColumn<bool>("blanked");
    QTest::newRow("Tab") << Leaving::Tab << true;
    QTest::newRow("Shift+Tab") << Leaving::ShiftTab << true;
    QTest::newRow("a click on the find box") << Leaving::ClickOnFindBox << true;
    QTest::newRow("a window of the program") << Leaving::ProgramWindow << true;
    QTest::newRow("a menu popping up") << Leaving::MenuPopup << false;
    QTest::newRow("a modal wait") << Leaving::ModalWait << false;
    QTest::newRow("another application") << Leaving::OtherApplication << false;
}

void NoteFocusTest::leavingTheNote()
{
    QFETCH(Leaving, how);
    QFETCH(bool, blanked);
    // The reader reaches the empty note of section I by the keyboard.
    QTRY_COMPARE(focusName(), QStringLiteral("txtFind"));
    QVERIFY(tabTo(m_window, QStringLiteral("txtNote")));
    QCOMPARE(test::txtNote(m_window)->text(), QString());

    leave(how);
    QCOMPARE(test::txtNote(m_window)->text(), blanked ? QStringLiteral(" ") : QString());
    comeBack(how);
    QCOMPARE(test::txtNote(m_window)->text(), blanked ? QStringLiteral(" ") : QString());

    // Moving on writes the blank, or leaves the note the reader never touched.
    m_window->activateWindow();
    QVERIFY(WaitForActiveWindow(m_window));
    press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1).toString(),
             blanked ? QStringLiteral(" ") : QString());
    QCOMPARE(StoredNote(m_fixture.bookPath(), 2).toString(), QString());
}

QTEST_MAIN(NoteFocusTest)
#include "tst_notefocus.moc"
