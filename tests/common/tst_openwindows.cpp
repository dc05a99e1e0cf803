/*
 * Tests how OpenWindows keeps one window of each kind: showing it again, replacing it, forgetting
 * it once closed and deleting it with its owner. Page and Index are two kinds of window that
 * delete themselves on closing, and make counts how often a new one is built. Each test has its
 * own OpenWindows, whose end must take its windows along, and cleanup then checks that none is
 * left.
 */
#include "common/ui/OpenWindows.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

using namespace orisande;

namespace {

class Page final : public QWidget
{
    Q_OBJECT

public:
    Page() { setAttribute(Qt::WA_DeleteOnClose); }
};

class Index final : public QWidget
{
    Q_OBJECT

public:
    Index() { setAttribute(Qt::WA_DeleteOnClose); }
};

int madeCount = 0;

template <typename Window> Window* make()
{
    ++madeCount;
    return new Window;
}

// Hidden windows still waiting for deletion count as well. The name is looked up in the
// meta-object, so a window class needs Q_OBJECT to be found here.
int liveCount(const char* className)
{
    int count = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        count += window->inherits(className) ? 1 : 0;
    return count;
}

} // namespace

class OpenWindowsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    void init() { madeCount = 0; }
    void cleanup()
    {
        // A closed window is only marked for deletion. Sending those events now keeps it from
        // being counted as left over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(liveCount("Page") + liveCount("Index"), 0);
    }

    void bringToFrontShowsTheOpenWindowAgain();
    void aClosedWindowIsNeverShownAgain();
    void recreateReplacesTheOpenWindowAtOnce();
    void nothingMadeShowsNothing();
    void eachKindHasItsOwnWindow();
    void theWindowsGoWithTheirOwner();
};

void OpenWindowsTest::bringToFrontShowsTheOpenWindowAgain()
{
    OpenWindows windows;
    QPointer<Page> first = windows.show<Page>(OpenWindows::Policy::BringToFront, make<Page>);
    QVERIFY(first && first->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(first));
    auto* other = new Index;
    other->show();
    // Takes the focus from the first window. Otherwise the later check for the active window would
    // pass without anything being brought to the front.
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other));

    QCOMPARE(windows.show<Page>(OpenWindows::Policy::BringToFront, make<Page>), first.data());
    QCOMPARE(madeCount, 1);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(first.data()));
    QCOMPARE(windows.current<Page>(), first.data());
    // This window was not made through OpenWindows, so the test must delete it before cleanup
    // counts.
    delete other;
}

void OpenWindowsTest::aClosedWindowIsNeverShownAgain()
{
    OpenWindows windows;
    QPointer<Page> first = windows.show<Page>(OpenWindows::Policy::BringToFront, make<Page>);
    first->close(); // on its way out: deleted once the event loop runs
    QVERIFY(first);
    QVERIFY(!windows.current<Page>());
    Page* second = windows.show<Page>(OpenWindows::Policy::BringToFront, make<Page>);
    // The first window still exists here, so the second cannot have been given the same address.
    QVERIFY(second != first.data());
    QVERIFY(second->isVisible());
    QCOMPARE(madeCount, 2);
    QTRY_VERIFY(!first);
}

void OpenWindowsTest::recreateReplacesTheOpenWindowAtOnce()
{
    OpenWindows windows;
    QPointer<Page> first = windows.show<Page>(OpenWindows::Policy::Recreate, make<Page>);
    QPointer<Page> second = windows.show<Page>(OpenWindows::Policy::Recreate, make<Page>);
    // No event loop has run since the second show, so the old window must have been deleted
    // directly and not merely closed.
    QVERIFY(!first);
    QVERIFY(second && second->isVisible());
    QCOMPARE(liveCount("Page"), 1);
    QCOMPARE(windows.current<Page>(), second.data());
}

void OpenWindowsTest::nothingMadeShowsNothing()
{
    OpenWindows windows;
    QVERIFY(!windows.show<Page>(OpenWindows::Policy::BringToFront, [] { return nullptr; }));
    QVERIFY(!windows.current<Page>());
    QCOMPARE(liveCount("Page"), 0);
    // An empty result must not be remembered: the next call has to ask its maker again. madeCount
    // is 1 because the lambda above does not count.
    QVERIFY(windows.show<Page>(OpenWindows::Policy::BringToFront, make<Page>));
    QCOMPARE(madeCount, 1);
}

void OpenWindowsTest::eachKindHasItsOwnWindow()
{
    OpenWindows windows;
    // With Recreate, a place shared by both kinds would delete the page as soon as the index is
    // shown.
    Page* page = windows.show<Page>(OpenWindows::Policy::Recreate, make<Page>);
    Index* index = windows.show<Index>(OpenWindows::Policy::Recreate, make<Index>);
    QCOMPARE(windows.current<Page>(), page);
    QCOMPARE(windows.current<Index>(), index);
    QVERIFY(page->isVisible() && index->isVisible());
}

void OpenWindowsTest::theWindowsGoWithTheirOwner()
{
    QPointer<Page> page;
    {
        OpenWindows windows;
        page = windows.show<Page>(OpenWindows::Policy::BringToFront, make<Page>);
        QVERIFY(page);
    }
    QVERIFY(!page);
}

QTEST_MAIN(OpenWindowsTest)
#include "tst_openwindows.moc"
