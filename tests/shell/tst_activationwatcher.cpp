/*
 * Puts real top-level windows through fixed sequences of show, activate and hide, and counts how
 * often ActivationWatcher emits otherWindowActivated. Each case attaches its QSignalSpy before the
 * first window is shown, then waits for the windowing system to confirm an activation before going
 * on. An expected signal is polled for with QTRY_COMPARE; an expected silence is compared once,
 * after the step that could have broken it. The cases share no windows or watchers, so they can
 * run in any order.
 */
#include "common/ui/ActivationWatcher.h"
#include "support/MainWindowFixture.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>

using namespace orisande;

class ActivationWatcherTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        test::PrepareTestEnvironment();
        // QSignalSpy stores signal arguments as QVariants, so the pointer type is registered
        // before any spy is built. The first case reads it back with value<QWidget*>().
        qRegisterMetaType<QWidget*>();
    }

    void reportsAnotherWindowOfTheProgram()
    {
        QWidget main;
        main.setObjectName(QStringLiteral("main"));
        // Declared after its parent so that it is destroyed first; the other way round, main would
        // delete a child that lives on the stack.
        QDialog watched(&main);
        auto* watcher = new ActivationWatcher(&watched);
        QSignalSpy others(watcher, &ActivationWatcher::otherWindowActivated);
        main.show();
        QVERIFY(test::WaitForActiveWindow(&main));
        watched.show();
        watched.activateWindow();
        QVERIFY(test::WaitForActiveWindow(&watched));
        QCOMPARE(others.count(), 0); // its own activation is none of its business

        main.activateWindow();
        QVERIFY(test::WaitForActiveWindow(&main));
        QTRY_COMPARE(others.count(), 1);
        // The signal carries the window that became active, not the one that lost the activation.
        QCOMPARE(others.at(0).at(0).value<QWidget*>(), &main);
    }

    void modalWaitsAreNoOtherWindow()
    {
        QWidget main;
        QDialog watched(&main);
        auto* watcher = new ActivationWatcher(&watched);
        QSignalSpy others(watcher, &ActivationWatcher::otherWindowActivated);
        main.show();
        QVERIFY(test::WaitForActiveWindow(&main));
        watched.show();
        watched.activateWindow();
        QVERIFY(test::WaitForActiveWindow(&watched));
        // A modal box counts as no other window whether it belongs to the watched dialog or to the
        // main window.
        for (QWidget* parent : {static_cast<QWidget*>(&watched), &main}) {
            QDialog box(parent);
            box.setModal(true);
            box.show();
            QVERIFY(test::WaitForActiveWindow(&box));
            box.close();
        }
        watched.activateWindow();
        QVERIFY(test::WaitForActiveWindow(&watched));
        QCOMPARE(others.count(), 0);
    }

    void windowsKeepingThemselvesInFrontLetTheLatestKeepIt()
    {
        QWidget main;
        main.setObjectName(QStringLiteral("main"));
        QDialog first(&main);
        QDialog second(&main);
        auto* firstWatcher = new ActivationWatcher(&first, ActivationWatcher::Role::KeepsInFront);
        auto* secondWatcher = new ActivationWatcher(&second, ActivationWatcher::Role::KeepsInFront);
        QSignalSpy firstHears(firstWatcher, &ActivationWatcher::otherWindowActivated);
        QSignalSpy secondHears(secondWatcher, &ActivationWatcher::otherWindowActivated);
        // The static query is true for a window watched in this role and false for the main
        // window, which has no watcher.
        QVERIFY(ActivationWatcher::keepsInFront(&first));
        QVERIFY(!ActivationWatcher::keepsInFront(&main));
        main.show();
        QVERIFY(test::WaitForActiveWindow(&main));
        first.show();
        first.activateWindow();
        QVERIFY(test::WaitForActiveWindow(&first));
        second.show();
        second.activateWindow();
        QVERIFY(test::WaitForActiveWindow(&second));
        // A zero cannot be polled for, so whatever is still queued is delivered before the count
        // is taken.
        QCoreApplication::processEvents();
        QCOMPARE(firstHears.count(), 0); // would otherwise take the front back, and so on

        main.activateWindow();
        QVERIFY(test::WaitForActiveWindow(&main));
        // Both hear of the main window, even the first dialog, which had already lost the
        // activation to the second without a signal.
        QTRY_COMPARE(secondHears.count(), 1); // the main window still counts
        QTRY_COMPARE(firstHears.count(), 1);
    }

    void aWindowNotYetActiveHasLostNothing()
    {
        QWidget main;
        main.setObjectName(QStringLiteral("main"));
        QDialog watched(&main);
        auto* watcher = new ActivationWatcher(&watched);
        QSignalSpy others(watcher, &ActivationWatcher::otherWindowActivated);
        main.show();
        QVERIFY(test::WaitForActiveWindow(&main));
        // As when a menu closes on X11: the activation goes back to the main
        // window after the window chosen in the menu is shown and before the
        // windowing system has made that window active.
        watched.show();
        Q_EMIT qGuiApp->focusWindowChanged(main.windowHandle());
        QCOMPARE(others.count(), 0);

        // Once the dialog has really been active, the same switch counts. The total of 1 shows
        // that the earlier change was ignored, not merely delayed.
        watched.activateWindow();
        QVERIFY(test::WaitForActiveWindow(&watched));
        main.activateWindow();
        QVERIFY(test::WaitForActiveWindow(&main));
        QTRY_COMPARE(others.count(), 1);
    }

    void aHiddenWindowHearsNothing()
    {
        QWidget main;
        QDialog watched(&main);
        auto* watcher = new ActivationWatcher(&watched);
        QSignalSpy others(watcher, &ActivationWatcher::otherWindowActivated);
        main.show();
        QVERIFY(test::WaitForActiveWindow(&main));
        watched.show();
        watched.activateWindow();
        QVERIFY(test::WaitForActiveWindow(&watched));
        // Hidden while active, so the main window's activation comes when there is no visible
        // window left to report for.
        watched.hide();
        main.activateWindow();
        QVERIFY(test::WaitForActiveWindow(&main));
        QCOMPARE(others.count(), 0);
    }
};

QTEST_MAIN(ActivationWatcherTest)
#include "tst_activationwatcher.moc"
