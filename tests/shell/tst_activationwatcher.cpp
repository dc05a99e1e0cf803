#include "common/ui/ActivationWatcher.h"
#include "support/MainWindowFixture.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>

using namespace orisande;

namespace {

// A main window and a dialog of it with a watcher, and what the watcher said.
struct WatchedDialog
{
    WatchedDialog() { main.setObjectName(QStringLiteral("main")); }

    QWidget main;
    QDialog watched{&main};
    ActivationWatcher* watcher = new ActivationWatcher(&watched);
    QSignalSpy others{watcher, &ActivationWatcher::otherWindowActivated};
};

// Shows the window (when hidden), makes it active and waits until it is.
[[nodiscard]] bool activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    return test::WaitForActiveWindow(window);
}

// Shows the main window, which activates itself, and waits until it is active.
[[nodiscard]] bool showMain(WatchedDialog& pair)
{
    pair.main.show();
    return test::WaitForActiveWindow(&pair.main);
}

} // namespace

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
        WatchedDialog pair;
        QVERIFY(showMain(pair));
        QVERIFY(activate(&pair.watched));
        QCOMPARE(pair.others.count(), 0); // its own activation is none of its business

        QVERIFY(activate(&pair.main));
        QTRY_COMPARE(pair.others.count(), 1);
        QCOMPARE(pair.others.at(0).at(0).value<QWidget*>(), &pair.main);
    }

    void modalWaitsAreNoOtherWindow()
    {
        WatchedDialog pair;
        QVERIFY(showMain(pair));
        QVERIFY(activate(&pair.watched));
        for (QWidget* parent : {static_cast<QWidget*>(&pair.watched), &pair.main}) {
            QDialog box(parent);
            box.setModal(true);
            box.show();
            QVERIFY(test::WaitForActiveWindow(&box));
            box.close();
        }
        QVERIFY(activate(&pair.watched));
        QCOMPARE(pair.others.count(), 0);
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
        QVERIFY(ActivationWatcher::keepsInFront(&first));
        QVERIFY(!ActivationWatcher::keepsInFront(&main));
        main.show();
        QVERIFY(test::WaitForActiveWindow(&main));
        QVERIFY(activate(&first));
        QVERIFY(activate(&second));
        QCoreApplication::processEvents();
        QCOMPARE(firstHears.count(), 0); // would otherwise take the front back, and so on

        QVERIFY(activate(&main));
        QTRY_COMPARE(secondHears.count(), 1); // the main window still counts
        QTRY_COMPARE(firstHears.count(), 1);
    }

    void aWindowNotYetActiveHasLostNothing()
    {
        WatchedDialog pair;
        QVERIFY(showMain(pair));
        // As when a menu closes on X11: the activation goes back to the main
        // window after the window chosen in the menu is shown and before the
        // windowing system has made that window active.
        pair.watched.show();
        Q_EMIT qGuiApp->focusWindowChanged(pair.main.windowHandle());
        QCOMPARE(pair.others.count(), 0);

        QVERIFY(activate(&pair.watched));
        QVERIFY(activate(&pair.main));
        QTRY_COMPARE(pair.others.count(), 1);
    }

    void aHiddenWindowHearsNothing()
    {
        WatchedDialog pair;
        QVERIFY(showMain(pair));
        QVERIFY(activate(&pair.watched));
        pair.watched.hide();
        QVERIFY(activate(&pair.main));
        QCOMPARE(pair.others.count(), 0);
    }
};

QTEST_MAIN(ActivationWatcherTest)
#include "tst_activationwatcher.moc"
