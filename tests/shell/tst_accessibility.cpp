// Every window as a screen reader and a keyboard reader meet it: the tree of
// accessible interfaces (names, roles) and the way Tab walks the controls.
#include "feast/ui/frmFeast.h"
#include "settings/ProgramSettings.h"
#include "shell/ui/frmMain.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace orisande;
using namespace orisande::test;

namespace {

// The problems of one accessible subtree: a control the reader can reach
// with no name, or with the name of a sibling.
void CollectNameProblems(QAccessibleInterface* face, QStringList& problems)
{
    // One table for each level, so two controls may share a name when they lie in different
    // groups, where the group tells them apart.
    QHash<QString, QString> siblingNames;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (!child)
            continue;
        const QAccessible::State state = child->state();
        // Null for entries without a widget of their own, such as the items of a list. They are
        // not checked for names.
        auto* widget = qobject_cast<QWidget*>(child->object());
        // isVisibleTo asks whether the control would be seen with its window shown, so the state
        // of the window itself plays no part.
        const bool reachable =
            state.focusable && !state.invisible && widget && widget->isVisibleTo(widget->window());
        if (reachable) {
            const QString name = child->text(QAccessible::Name);
            const QString who = widget->objectName();
            // One complaint for each control, the gravest first. An ampersand means that the mark
            // of a shortcut key was left in the spoken name.
            if (name.trimmed().isEmpty())
                problems << who + QLatin1String(" has no name");
            else if (name.contains(QLatin1Char('&')) || name != name.trimmed())
                problems << who + QLatin1String(" is named \"") + name + QLatin1Char('"');
            else if (siblingNames.contains(name))
                problems << who + QLatin1String(" shares its name \"") + name +
                                QLatin1String("\" with ") + siblingNames.value(name);
            // Entered even after a complaint. With three controls of one name, the second is
            // reported against the first and the third against the second.
            siblingNames.insert(name, who);
        }
        // Goes down into children that can't take the focus too, since group boxes and plain
        // frames hold the controls that can.
        CollectNameProblems(child, problems);
    }
}

// The child of container that holds widget (or is it).
QWidget* ChildHolding(QWidget* container, QWidget* widget)
{
    // Climbs until the parent is the container. The result is null when the widget doesn't lie
    // inside it.
    while (widget && widget->parentWidget() != container)
        widget = widget->parentWidget();
    return widget;
}

// Whether b comes after a on the screen: in the frame (or window) that holds
// both, b's part lies in a lower row, or in the same row further right.
bool ComesAfter(QWidget* a, QWidget* b)
{
    // Looks for the nearest frame around both. Controls in different groups are thus compared by
    // the places of their groups, and those in one group by their own.
    QWidget* container = a->parentWidget();
    while (container && !container->isAncestorOf(b))
        container = container->parentWidget();
    // No common frame, as with controls of two windows: neither comes after the other.
    if (!container)
        return false;
    // Both rectangles belong to direct children of the container, so they share one coordinate
    // system.
    const QRect from = ChildHolding(container, a)->geometry();
    const QRect to = ChildHolding(container, b)->geometry();
    if (to.center().y() > from.bottom())
        return true;
    // The centre decides the row, so controls of unequal height still line up. If a spans 100 to
    // 124 and b spans 96 to 112, b's centre is 104: the same row, though b starts higher.
    return to.center().y() >= from.top() && to.left() > from.left();
}

// The controls Tab walks from the one with the focus, once round.
QList<QWidget*> TabRound(QWidget* window)
{
    QList<QWidget*> round;
    QWidget* start = QApplication::focusWidget();
    if (!start)
        return round;
    round << start;
    // A bound for a Tab order that runs in a circle without coming back to the start; a round
    // can't have more stops than the window has widgets.
    const qsizetype limit = window->findChildren<QWidget*>().size();
    for (qsizetype i = 0; i < limit; ++i) {
        // Sent to whatever has the focus now, as a real key would be. The check below makes sure
        // there is such a widget for the next turn.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // Ends when the round is complete, when the focus is lost or when it leaves the window.
        // The start is not listed twice.
        if (!focus || focus == start || focus->window() != window)
            break;
        round << focus;
    }
    return round;
}

QString Names(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << widget->objectName();
    return names.join(QLatin1String(", "));
}

} // namespace

// Driven by tables: each row gets a main window of its own from init(), and open() or
// toFeastStep() brings up the window under test from there.
class AccessibilityTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();
    void cleanup() { m_fixture.tearDown(); }

    void everyWindowNamesItsControls_data();
    void everyWindowNamesItsControls();
    // Shares the table, so a window added there is checked for its names and for its Tab order.
    void tabFollowsTheScreen_data() { everyWindowNamesItsControls_data(); }
    void tabFollowsTheScreen();
    void controlsSayWhatAndWhichRow_data();
    void controlsSayWhatAndWhichRow();

private:
    // This and toFeastStep() call each other: the selection dialog needs the wizard at step 4, and
    // the wizard is opened by its menu entry. That second call goes no further.
    QWidget* open(const QString& window);
    bool toFeastStep(int step);

    MainWindowFixture m_fixture;
    frmMain* m_window = nullptr;
};

void AccessibilityTest::init()
{
    m_fixture.prepare(MainWindowFixture::SimpleRows(30));
    ProgramSettings& settings = m_fixture.settings();
    // Text, section, page and ID of two bookmarks. The table of controlsSayWhatAndWhichRow expects
    // the sections IV and XII in the names of the bookmark rows, so change both together.
    const QString marks[2][4] = {{QStringLiteral("Where justice begins"), QStringLiteral("IV"),
                                  QStringLiteral("9"), QStringLiteral("4")},
                                 {QStringLiteral("On mercy"), QStringLiteral("XII"),
                                  QStringLiteral("25"), QStringLiteral("12")}};
    for (int slot = 0; slot < 2; ++slot) {
        settings.BookMarkText[slot] = marks[slot][0];
        settings.BookMarkSection[slot] = marks[slot][1];
        settings.BookMarkPage[slot] = marks[slot][2];
        settings.BookMarkID[slot] = marks[slot][3];
    }
    // The bookmarks are in the settings before the window starts. If it doesn't start, the failed
    // check keeps QtTest from running the test function.
    m_window = m_fixture.show();
    QVERIFY(m_window);
}

QWidget* AccessibilityTest::open(const QString& window)
{
    // Which menu entry opens which window. The main window, the query window and the selection
    // dialog are reached in other ways below.
    const QHash<QString, QString> entries = {
        {QStringLiteral("frmGoto"), QStringLiteral("mnuTools_4")},
        {QStringLiteral("frmHeaders"), QStringLiteral("mnuView_1")},
        {QStringLiteral("frmAddBookMark"), QStringLiteral("mnuBookMark_0")},
        {QStringLiteral("frmBookMark"), QStringLiteral("mnuBookMark_1")},
        {QStringLiteral("frmNoteSearch"), QStringLiteral("mnuTools_3")},
        {QStringLiteral("frmOptions"), QStringLiteral("mnuTools_1")},
        {QStringLiteral("frmTempWindow"), QStringLiteral("mnuView_0")},
        {QStringLiteral("frmAbout"), QStringLiteral("mnuHelp_2")},
        {QStringLiteral("frmFeast"), QStringLiteral("mnuTools_6")},
    };
    QWidget* shown = nullptr;
    if (window == QLatin1String("frmMain")) {
        shown = m_window;
    } else if (window == QLatin1String("frmQuery")) {
        // Looked up without waiting, so the query window has to be open when the click returns.
        QTest::mouseClick(cmdQuery(m_window, 0), Qt::LeftButton);
        shown = OpenWindow(window);
    } else if (window == QLatin1String("frmFeastSelect")) {
        if (toFeastStep(4)) {
            auto* wizard = OpenWindow(QStringLiteral("frmFeast"));
            wizard->findChild<QLineEdit*>(QStringLiteral("txtConcept"))
                ->setText(QStringLiteral("Section"));
            QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("cmdNext_3")),
                              Qt::LeftButton);
            if (QTest::qWaitFor([&] { return OpenWindow(window) != nullptr; }))
                shown = OpenWindow(window);
        }
    } else if (entries.contains(window)) {
        // The wait is reached because trigger() returns with the window open. A dialog run by
        // exec() would hold it here until closed.
        menuEntry(m_window, entries.value(window))->trigger();
        if (QTest::qWaitFor([&] { return OpenWindow(window) != nullptr; }))
            shown = OpenWindow(window);
    }
    // Just a warning, since names can be read from a window that isn't active. The Tab test waits
    // for the focus itself.
    if (shown && !WaitUntilFocused(shown))
        qWarning("%s did not become active", qPrintable(window));
    return shown;
}

// The wizard open on step (1 to 5); step 5 through the selection dialog.
bool AccessibilityTest::toFeastStep(int step)
{
    QWidget* wizard = open(QStringLiteral("frmFeast"));
    if (!wizard)
        return false;
    // One click fewer than the step: none for step 1, cmdNext_0 and cmdNext_1 for step 3. Step 5
    // stops at step 4 first, because cmdNext_3 needs a concept filled in and leads through the
    // dialog.
    for (int next = 0; next < std::min(step, 4) - 1; ++next)
        QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("cmdNext_%1").arg(next)),
                          Qt::LeftButton);
    if (step == 5) {
        wizard->findChild<QLineEdit*>(QStringLiteral("txtConcept"))
            ->setText(QStringLiteral("Section"));
        QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("cmdNext_3")),
                          Qt::LeftButton);
        if (!QTest::qWaitFor([] { return OpenWindow(QStringLiteral("frmFeastSelect")); }))
            return false;
        QWidget* select = OpenWindow(QStringLiteral("frmFeastSelect"));
        // The list must have at least one entry here. It is marked before the button is clicked,
        // so the wizard goes on with a selection.
        select->findChild<QListWidget*>(QStringLiteral("lstFeast"))->item(0)->setSelected(true);
        QTest::mouseClick(select->findChild<QPushButton*>(QStringLiteral("cmdFeastSelect_1")),
                          Qt::LeftButton);
        // The dialog has to be gone before the wizard can become active again. It is looked up by
        // name each time, not through the pointer, which may no longer be valid.
        if (!QTest::qWaitFor([] { return !OpenWindow(QStringLiteral("frmFeastSelect")); }))
            return false;
    }
    return WaitUntilFocused(wizard);
}

void AccessibilityTest::everyWindowNamesItsControls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("feastStep"); // 0: not the wizard
    // The control the window opens on, where it goes before the screen order.
    QTest::addColumn<QString>("first");
    // An empty first control means that the window may open on any of them; the Tab test then
    // turns the round to start at the top.
    const struct
    {
        const char* window;
        int feastStep;
        const char* first;
    } rows[] = {
        {"frmMain", 0, "txtFind"},
        {"frmQuery", 0, "txtQuery_0"},
        {"frmGoto", 0, "cmbPage"},
        {"frmHeaders", 0, ""},
        {"frmAddBookMark", 0, ""},
        {"frmBookMark", 0, ""},
        {"frmNoteSearch", 0, "txtNoteSearch"},
        {"frmOptions", 0, ""},
        {"frmTempWindow", 0, ""},
        {"frmAbout", 0, ""},
        {"frmFeast", 1, ""},
        {"frmFeast", 2, ""},
        {"frmFeast", 3, ""},
        {"frmFeast", 4, ""},
        {"frmFeast", 5, ""},
        {"frmFeastSelect", 0, ""},
    };
    for (const auto& row : rows) {
        // The wizard has five rows, so the step goes into the row's name to tell them apart in the
        // results.
        const QString name = row.feastStep
                                 ? QStringLiteral("%1 step %2").arg(row.window).arg(row.feastStep)
                                 : QString::fromLatin1(row.window);
        QTest::newRow(qPrintable(name))
            << QString::fromLatin1(row.window) << row.feastStep << QString::fromLatin1(row.first);
    }
}

void AccessibilityTest::everyWindowNamesItsControls()
{
    QFETCH(QString, window);
    QFETCH(int, feastStep);
    QWidget* shown =
        feastStep ? (toFeastStep(feastStep) ? OpenWindow(window) : nullptr) : open(window);
    QVERIFY(shown);
    // The interface belongs to Qt and must not be deleted here.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(shown);
    QVERIFY(face);
    const QAccessible::Role role =
        window == QLatin1String("frmMain") ? QAccessible::Window : QAccessible::Dialog;
    QCOMPARE(face->role(), role);
    QVERIFY(!face->text(QAccessible::Name).isEmpty());
    // Gathered over the whole tree before the check, so that one failure lists every control in
    // need of a name.
    QStringList problems;
    CollectNameProblems(face, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));
}

void AccessibilityTest::tabFollowsTheScreen()
{
    QFETCH(QString, window);
    QFETCH(int, feastStep);
    QFETCH(QString, first);
    QWidget* shown =
        feastStep ? (toFeastStep(feastStep) ? OpenWindow(window) : nullptr) : open(window);
    QVERIFY(shown);
    // The round starts at the focused control, so the focus must have arrived in this window
    // first.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == shown);
    if (!first.isEmpty())
        QCOMPARE(focusName(), first);
    QList<QWidget*> round = TabRound(shown);
    QVERIFY(!round.isEmpty());
    // A window that opens on a control of its own choosing walks the screen
    // from there and round again: seen from its first stop, the screen.
    if (first.isEmpty()) {
        // Turns the round at the first step back. For a screen A B C D opened on C the round is C
        // D A B; A doesn't come after D, so it becomes A B C D. A second step back stays in the
        // round and fails below.
        for (qsizetype i = 1; i < round.size(); ++i) {
            if (!ComesAfter(round.at(i - 1), round.at(i))) {
                round = round.mid(i) + round.mid(0, i);
                break;
            }
        }
    }
    // The named first control, then the screen.
    for (qsizetype i = first.isEmpty() ? 1 : 2; i < round.size(); ++i) {
        // After a named first control the comparison starts at the third stop, because the second
        // may lie anywhere on the screen. A round with a single stop passes.
        QVERIFY2(ComesAfter(round.at(i - 1), round.at(i)),
                 qPrintable(round.at(i)->objectName() + QLatin1String(" comes after ") +
                            round.at(i - 1)->objectName() + QLatin1String(" in ") + Names(round)));
    }
}

void AccessibilityTest::controlsSayWhatAndWhichRow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("go-to list") << QStringLiteral("frmMain") << QStringLiteral("cmbGoto")
                                << QStringLiteral("Go To...") << QStringLiteral("I");
    QTest::newRow("sections per page")
        << QStringLiteral("frmOptions") << QStringLiteral("cboParagraphsPerPage")
        << QStringLiteral("# of sections to display per page") << QStringLiteral("1");
    QTest::newRow("query box 1") << QStringLiteral("frmQuery") << QStringLiteral("txtQuery_0")
                                 << QStringLiteral("Text 1") << QString();
    // The names count from 1 and the controls from 0, so txtQuery_6 is spoken as text 7.
    QTest::newRow("query box 7") << QStringLiteral("frmQuery") << QStringLiteral("txtQuery_6")
                                 << QStringLiteral("Text 7") << QString();
    QTest::newRow("first connector")
        << QStringLiteral("frmQuery") << QStringLiteral("cboAndOr_0")
        << QStringLiteral("Between text 1 and text 2") << QStringLiteral("AND");
    // Seven boxes have six connectors between them; number 5 joins the sixth and the seventh.
    QTest::newRow("last connector")
        << QStringLiteral("frmQuery") << QStringLiteral("cboAndOr_5")
        << QStringLiteral("Between text 6 and text 7") << QStringLiteral("AND");
    QTest::newRow("bookmark row 2")
        << QStringLiteral("frmBookMark") << QStringLiteral("txtBookmark_1")
        << QStringLiteral("Bookmark 2, section XII") << QString();
    QTest::newRow("bookmark row 1 clear")
        << QStringLiteral("frmBookMark") << QStringLiteral("cmdClear_0")
        << QStringLiteral("Clear bookmark 1, section IV") << QString();
    QTest::newRow("note search box")
        << QStringLiteral("frmNoteSearch") << QStringLiteral("txtNoteSearch")
        << QStringLiteral("Find what:") << QString();
    QTest::newRow("go-to page box") << QStringLiteral("frmGoto") << QStringLiteral("cmbPage")
                                    << QStringLiteral("Page number") << QStringLiteral("3");
    QTest::newRow("headers list") << QStringLiteral("frmHeaders") << QStringLiteral("lstAll")
                                  << QStringLiteral("Double-Click the Paragraph to View")
                                  << QString();
    // The one row here that goes through the wizard: open() fills in the concept at step 4 to get
    // this dialog.
    QTest::newRow("Feast selection list")
        << QStringLiteral("frmFeastSelect") << QStringLiteral("lstFeast")
        << QStringLiteral("Click on those Writings you would like.") << QString();
}

void AccessibilityTest::controlsSayWhatAndWhichRow()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, value);
    // There is no step in this table, so a row for the wizard would see it at step 1.
    QWidget* shown = open(window);
    QVERIFY(shown);
    auto* widget = shown->findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), name);
    // A null string in the table means that the value isn't checked. An empty but non-null one
    // would demand an empty value.
    if (!value.isNull())
        QCOMPARE(face->text(QAccessible::Value), value);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
