// Back, Forward and History in the main window as shown, driven by keys sent
// where the focus is; the history across a restart in a second process, a
// copy killed with SIGKILL, and a history file that cannot be used.
#include "book//reference/ReferenceTables.h"
#include "book/file/BookWriter.h"
#include "book/reference/SampleBook.h"
#include "search/ui/frmFindAll.h"
#include "search/ui/frmQuery.h"
#include "settings/LoadSaveSettings.h"
#include "settings/SettingsStore.h"
#include "shell/HistoryFile.h"
#include "shell/ui/ProgramFonts.h"
#include "shell/ui/frmHistory.h"
#include "shell/ui/frmMain.h"
#include "support/FocusKeys.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <csignal>

using namespace orisande;
using namespace orisande::test;

namespace {

// In milliseconds. A child process still running after this minute makes waitForFinished() return
// false, and the test fails instead of hanging.
constexpr int ChildMs = 60000;

// Sections 1 to 30 (section n begins on page 2n + 1); "grace" in 10, 20, 25.
QVector<BookRow> TrailRows()
{
    QVector<BookRow> rows = MainWindowFixture::SimpleRows(30);
    // Sections count from 1 and rows from 0, so section 10 is rows[9]. The tests that search for
    // the added word rely on exactly these three sections holding it.
    for (const int n : {10, 20, 25})
        rows[n - 1].body = rows[n - 1].body.toString() + QStringLiteral(" grace");
    return rows;
}

// Section 20 gives page 41 and section 15 gives page 31. The tests expect these numbers in the
// history file and in the history list.
int pageOf(int section)
{
    return 2 * section + 1;
}

QString sectionShown(const QWidget* window)
{
    // "Orisande - Section XII  p.23"
    const QString title = window->windowTitle();
    // The 8 is the length of "Section ". In the title above that word starts at 11, so the numeral
    // starts at 19 and the next space is at 22: three characters, "XII".
    const qsizetype from = title.indexOf(QLatin1String("Section ")) + 8;
    return title.mid(from, title.indexOf(QLatin1Char(' '), from) - from);
}

// F5, the page number typed into the go-to-page dialog, Enter.
bool goToSection(QWidget* window, int section)
{
    // Offscreen, a closed dialog gives the activation back to no one.
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        if (!WaitForActiveWindow(window))
            return false;
    }
    // Keys go to whatever has the focus, so the window has to be the active one before this press.
    press(Qt::Key_F5);
    QWidget* dialog = nullptr;
    // The assignment inside the lambda is also its result: polling ends as soon as the dialog is
    // found, and the pointer is kept for the activation check.
    if (!QTest::qWaitFor([&dialog] { return (dialog = OpenWindow(QStringLiteral("frmGoto"))); }) ||
        !WaitForActiveWindow(dialog))
        return false;
    // Whatever the field already holds is selected and removed, so that the typed number stands
    // there alone.
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    type(QString::number(pageOf(section)));
    press(Qt::Key_Return);
    const QString numeral = ToRoman(section);
    // The window title is the proof of arrival. The wait passes at once if that section was shown
    // already, so a caller that needs a real jump has to ask for a different section.
    if (!QTest::qWaitFor([window, numeral] { return sectionShown(window) == numeral; }))
        return false;
    // The main window is made active again so that the caller's next keys reach it and not the
    // place where the dialog was.
    window->activateWindow();
    return WaitForActiveWindow(window);
}

// Looks up a menu action by its object name. In these tests mnuView_7 goes with Back, mnuView_8
// with Forward, and mnuView_9 opens the history window.
QAction* entry(const QWidget* window, const char* name)
{
    return NamedChild<QAction>(window, QLatin1String(name));
}

// Serves as a data column, so that the same steps run once with the keyboard and once with the
// mouse.
enum class Choice
{
    Enter,
    DoubleClick,
};

// Makes the line of the Find All list current and chooses it as the reader
// would, with the window active.
bool choosePlace(frmFindAll* findAll, int line, Choice choice)
{
    findAll->activateWindow();
    // The Enter path sends its keys to the focus, so the helper gives up unless the list has it.
    // Callers tab to the list beforehand.
    if (!WaitForActiveWindow(findAll) || focusName() != QLatin1String("lstPlaces"))
        return false;
    QTreeView* list = findAll->lstPlaces();
    const QModelIndex index = list->model()->index(line, 0);
    if (!index.isValid())
        return false;
    if (choice == Choice::DoubleClick) {
        // visualRect() is in the coordinates of the viewport, which is why both clicks go to the
        // viewport and not to the list itself.
        const QPoint at = list->visualRect(index).center();
        // As the system sends it: a click, then the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        return true;
    }
    // The arrows walk from wherever the current row is. With no current row, row() is -1 and Down
    // is pressed first; if the line is current already, neither loop presses anything.
    while (list->currentIndex().row() < line)
        press(Qt::Key_Down);
    while (list->currentIndex().row() > line)
        press(Qt::Key_Up);
    press(Qt::Key_Return);
    // True means only that the choice was made. The caller still has to wait for the main window
    // to show the section.
    return true;
}

// A run of the program in this process on folders of its own under root.
struct OwnRun
{
    // The settings file and all three folders lie under root, so two runs given the same root,
    // even in different processes, meet the same book, history and settings.
    explicit OwnRun(const QString& root)
        : folders{root + QStringLiteral("/user"), root + QStringLiteral("/app"),
                  root + QStringLiteral("/cwd")},
          store(root + QStringLiteral("/settings/Veldrona.ini"))
    {
        QDir().mkpath(folders.appDataFolder);
        QDir().mkpath(folders.workingDirectory);
        // Has to come before show(), which hands these settings to the window.
        LoadSettings(store, settings);
        InstallProgramFonts();
    }
    frmMain* show()
    {
        window = new frmMain(settings, store, dialogs, folders);
        // A failed Load() is reported as a null pointer. The window stays in the QPointer and is
        // still deleted by the destructor.
        if (!window->Load())
            return nullptr;
        window->Start();
        // Activation is asked for only when the window has not become active by itself; the second
        // wait then covers that request.
        if (!WaitForActiveWindow(window))
            window->activateWindow();
        WaitForActiveWindow(window);
        return window;
    }
    // The body runs before the members are destroyed, so the window goes while the settings,
    // store, dialogs and folders it was built from still exist. If it was deleted earlier, the
    // QPointer is null and the delete does nothing.
    ~OwnRun() { delete window.data(); }

    DatabaseFolders folders;
    SettingsStore store;
    ProgramSettings settings;
    ScriptedDialogs dialogs;
    QPointer<frmMain> window;
};

// Where the test has to write the book for an OwnRun on the same root: the first candidate for the
// same three folders. The names here and in the OwnRun constructor have to stay the same.
QString bookIn(const QString& root)
{
    return DatabaseCandidates({root + QStringLiteral("/user"), root + QStringLiteral("/app"),
                               root + QStringLiteral("/cwd")})
        .constFirst();
}

// The first run, in a child process: X paged on to XII, then XX paged on to
// XXI. "exit" ends it with File, Exit; "kill" kills it with SIGKILL once the
// visit to XX has begun.
int childRun(const QString& root, const QString& mode)
{
    OwnRun run(root);
    frmMain* window = run.show();
    // Each step that fails has an exit code of its own, starting with 3 here, so the code the
    // parent reports tells how far the child came.
    if (!window)
        return 3;
    if (!goToSection(window, 10))
        return 4;
    // Twice, from X over XI to XII. The visit now ends in another section than the one it began
    // in, which lets the parent tell a stored end from a stored beginning.
    press(Qt::Key_PageDown, Qt::ControlModifier);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    if (!goToSection(window, 20))
        return 5;
    // The same path the parent's program will read, since both derive it from root.
    const QString history = HistoryPath(run.folders.userDataFolder);
    // The visit to XX has begun once the file names it.
    if (!QTest::qWaitFor([&history] {
            // Opened afresh and read whole at each poll. The text looked for is section 20, its
            // page 41 and its numeral, up to the end of the line. Without this wait the kill could
            // come before the visit was on disk.
            QFile file(history);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("\t20\t41\tXX\n");
        }))
        return 6;
    press(Qt::Key_PageDown, Qt::ControlModifier);
    // Pending events get their turn, but no further time passes: the killed row expects the file
    // still to give XX as the end of this visit.
    QTest::qWait(0);
    // SIGKILL cannot be caught, so no close handler and no destructor runs, and only what is
    // already in the file survives.
    if (mode == QLatin1String("kill"))
        ::raise(SIGKILL);
    // File, Exit (Ctrl+X in the find box cuts).
    window->findChild<QAction*>(QStringLiteral("mnuFile_4"))->trigger();
    return QTest::qWaitFor([&window] { return window == nullptr || !window->isVisible(); }) ? 0 : 7;
}

} // namespace

// Most tests run the program inside this process through m_fixture and send it keys, then judge
// the result by the window title, the enabled state of the menu entries and the recorded dialog
// messages. The restart test uses OwnRun instead, because its first run happens in a child process
// made from this same executable. The section shown at the start is not a visit, so the trail
// holds only what a test has jumped to.
class ReadingTrailTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    // Runs after each test function and each data row, also after a failed one, so no window is
    // left to take the focus from the next test.
    void cleanup() { m_fixture.tearDown(); }

    void backAndForwardByKeys()
    {
        frmMain* window = m_fixture.start(TrailRows());
        QVERIFY(window);
        QCOMPARE(sectionShown(window), QStringLiteral("I"));
        QVERIFY(!entry(window, "mnuView_7")->isEnabled());
        QVERIFY(!entry(window, "mnuView_8")->isEnabled());
        // With Back disabled the key has to leave the section as it is.
        press(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(sectionShown(window), QStringLiteral("I"));

        QVERIFY(goToSection(window, 10));
        // Paging moves the end of the current visit and begins no new one: the trail still holds
        // one visit, from X to XII.
        press(Qt::Key_PageDown, Qt::ControlModifier);
        press(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(sectionShown(window), QStringLiteral("XII"));
        QVERIFY(goToSection(window, 20));
        // Retried, because the entry may be enabled a little after the title has changed.
        QTRY_VERIFY(entry(window, "mnuView_7")->isEnabled());

        // Back shows where the visit before ended, not where it began.
        press(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(sectionShown(window), QStringLiteral("XII"));
        QVERIFY(!entry(window, "mnuView_7")->isEnabled());
        QVERIFY(entry(window, "mnuView_8")->isEnabled());
        press(Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(sectionShown(window), QStringLiteral("XX"));
        QVERIFY(!entry(window, "mnuView_8")->isEnabled());

        // The mouse's back button over the page.
        QWidget* page = txtMain(window)->viewport();
        // Only a press is sent, with no release, so the jump has to happen on the press.
        QTest::mousePress(page, Qt::BackButton, Qt::NoModifier, page->rect().center());
        QCOMPARE(sectionShown(window), QStringLiteral("XII"));
        QTest::mousePress(page, Qt::ForwardButton, Qt::NoModifier, page->rect().center());
        QCOMPARE(sectionShown(window), QStringLiteral("XX"));
    }

    void findAllChoicesAreJumps_data()
    {
        QTest::addColumn<Choice>("choice");
        QTest::newRow("Enter") << Choice::Enter;
        QTest::newRow("double click") << Choice::DoubleClick;
    }
    void findAllChoicesAreJumps()
    {
        QFETCH(Choice, choice);
        frmMain* window = m_fixture.start(TrailRows());
        QVERIFY(window);
        QVERIFY(WaitForActiveWindow(window));
        press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        // A QPointer turns null if the window is deleted while the test still uses it.
        QPointer<frmFindAll> findAll;
        QTRY_VERIFY((findAll = OpenWindow<frmFindAll>(QStringLiteral("frmFindAll"))));
        QVERIFY(WaitForActiveWindow(findAll));
        type(QStringLiteral("grace"));
        press(Qt::Key_Return);
        QTRY_VERIFY(findAll->isComplete());
        QCOMPARE(findAll->lstPlaces()->model()->rowCount(), 3); // X, XX, XXV
        // choosePlace() refuses to act unless the list has the focus.
        QVERIFY(tabTo(findAll, QStringLiteral("lstPlaces")));

        // No event runs between the choices, as when the presses arrive in
        // one batch: each is still a jump of its own.
        QVERIFY(choosePlace(findAll, 0, choice));
        QTRY_COMPARE(sectionShown(window), QStringLiteral("X"));
        QVERIFY(choosePlace(findAll, 1, choice));
        QTRY_COMPARE(sectionShown(window), QStringLiteral("XX"));
        // The section already shown: no visit of its own, as for any jump.
        QVERIFY(choosePlace(findAll, 1, choice));
        QTRY_VERIFY(entry(window, "mnuView_7")->isEnabled());

        window->activateWindow();
        QVERIFY(WaitForActiveWindow(window));
        // The trail is X, XX. Had the repeated choice of XX counted as a visit, this Back would
        // show XX again and leave Back enabled.
        press(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(sectionShown(window), QStringLiteral("X"));
        QVERIFY(!entry(window, "mnuView_7")->isEnabled());
        QVERIFY(findAll->isVisible());
    }

    void queryExcludedVisitsAreSkippedAndGreyed()
    {
        frmMain* window = m_fixture.start(TrailRows());
        QVERIFY(window);
        // The visits are III, X, V and XX, in that order; only X and XX hold the word queried
        // below.
        for (const int section : {3, 10, 5, 20})
            QVERIFY(goToSection(window, section));
        QTest::mouseClick(cmdQuery(window, 0), Qt::LeftButton);
        frmQuery* query = nullptr;
        QTRY_VERIFY((query = OpenWindow<frmQuery>(QStringLiteral("frmQuery"))));
        query->txtQuery(0)->setText(QStringLiteral("grace"));
        QTest::mouseClick(query->cmdQuery(0), Qt::LeftButton);
        // The query shows its first match, section X, and that is a visit too. The trail is now
        // III, X, V, XX, X.
        QTRY_COMPARE(sectionShown(window), QStringLiteral("X"));
        QVERIFY(WaitForActiveWindow(window));

        QTRY_VERIFY(entry(window, "mnuView_7")->isEnabled());
        // The first Back goes from the newest X to XX; the next one passes over V and reaches the
        // older X. III still lies behind it but is outside the results, so Back ends there.
        press(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(sectionShown(window), QStringLiteral("XX"));
        press(Qt::Key_Left, Qt::AltModifier); // V is not in the results
        QCOMPARE(sectionShown(window), QStringLiteral("X"));
        QVERIFY(!entry(window, "mnuView_7")->isEnabled()); // nor is III

        entry(window, "mnuView_9")->trigger();
        frmHistory* history = nullptr;
        QTRY_VERIFY((history = OpenWindow<frmHistory>(QStringLiteral("frmHistory"))));
        QStringList greyed;
        for (int row = 0; row < history->lstHistory()->count(); ++row) {
            const QListWidgetItem* item = history->lstHistory()->item(row);
            // An item without ItemIsEnabled is drawn grey and cannot be chosen. The first word of
            // its text is the section's numeral, which is all that is collected.
            if (!(item->flags() & Qt::ItemIsEnabled))
                greyed << item->text().section(QLatin1Char(' '), 0, 0);
        }
        // The list runs from the newest visit to the oldest, hence V before III.
        QCOMPARE(greyed, (QStringList{QStringLiteral("V"), QStringLiteral("III")}));
    }

    void historyWindowGoesToAVisitAndStaysOpen()
    {
        frmMain* window = m_fixture.start(TrailRows());
        QVERIFY(window);
        QVERIFY(goToSection(window, 7));
        QVERIFY(goToSection(window, 15));
        QTest::keyClick(window, Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_I);
        frmHistory* history = nullptr;
        QTRY_VERIFY((history = OpenWindow<frmHistory>(QStringLiteral("frmHistory"))));
        QVERIFY(WaitForActiveWindow(history));
        QCOMPARE(focusName(), QStringLiteral("lstHistory"));
        // VII and XV only; the section shown at the start is not listed.
        QCOMPARE(history->lstHistory()->count(), 2);
        QVERIFY(history->lstHistory()->item(0)->text().startsWith(QLatin1String("XV p.31")));
        // The newest visit, XV, is the current line when the window opens, so one Down reaches
        // VII.
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_COMPARE(sectionShown(window), QStringLiteral("VII"));
        QVERIFY(history->isVisible());
        // The choice began a new visit, at the top of the list.
        QTRY_COMPARE(history->lstHistory()->count(), 3);
        QVERIFY(history->lstHistory()->item(0)->text().startsWith(QLatin1String("VII p.15")));
        QVERIFY(WaitForActiveWindow(history));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!OpenWindow(QStringLiteral("frmHistory")));
    }

    void historySurvivesTheProgram_data()
    {
        QTest::addColumn<QString>("mode");
        // The section the first Back has to show after the restart, that is, the end stored for
        // the visit to XX.
        QTest::addColumn<QString>("lastEnd");
        QTest::newRow("File, Exit") << "exit"
                                    << "XXI";
        // Killed: the paging to XXI after the last visit began is lost.
        QTest::newRow("killed with SIGKILL") << "kill"
                                             << "XX";
    }
    void historySurvivesTheProgram()
    {
        QFETCH(QString, mode);
        QFETCH(QString, lastEnd);
        QTemporaryDir root;
        QDir().mkpath(QFileInfo(bookIn(root.path())).absolutePath());
        // WriteBook() returns an error text, and an empty one means success.
        QCOMPARE(WriteBook(bookIn(root.path()), TrailRows()), QString());

        QProcess child;
        // The child's output goes straight to this test's own output, where it helps to explain a
        // failed exit code.
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // Starts this same executable again. The three arguments and the program name make up the
        // argc of 4 that main() looks for.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--first-run"), root.path(), mode});
        QVERIFY(child.waitForFinished(ChildMs));
        if (mode == QLatin1String("kill")) {
            // A child that gave up early would have exited normally with its step's code, so this
            // comparison also shows that the kill point was reached.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        }

        // Built only after the child has ended, so the two runs never have the same folders open
        // together.
        OwnRun run(root.path());
        frmMain* window = run.show();
        QVERIFY(window);
        // No message at the start: the history was readable even after the kill.
        QCOMPARE(run.dialogs.messages.size(), 0);
        QCOMPARE(sectionShown(window), QStringLiteral("I")); // the start is as ever
        press(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(sectionShown(window), lastEnd);
        // XII is expected in both rows, because the first visit had its final end before the visit
        // to XX began.
        press(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(sectionShown(window), QStringLiteral("XII"));
        QVERIFY(!entry(window, "mnuView_7")->isEnabled());
    }

    void damagedHistoryGetsOneNoticeAndIsSetAside()
    {
        // prepare() comes apart from show() so that the bad file can be put in place before the
        // program starts.
        m_fixture.prepare(TrailRows());
        const QString path = HistoryPath(m_fixture.folders().userDataFolder);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The visit line lacks the fields of a visit, so the file cannot be read as a history.
        file.write("Orisande reading history 1\nbook\tsomewhere\nvisit\tbroken\n");
        file.close();
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        QCOMPARE(m_fixture.dialogs().messages.size(), 1);
        QVERIFY(m_fixture.dialogs().messages.constFirst().text.contains(path));
        QVERIFY(!QFileInfo::exists(path));
        // Exactly one file: the damaged history is kept under another name, not deleted.
        QCOMPARE(QDir(QFileInfo(path).absolutePath())
                     .entryList({QStringLiteral("history.unreadable-*")})
                     .size(),
                 1);
        // The program goes on and keeps a new history.
        QVERIFY(goToSection(window, 4));
        QTRY_VERIFY(QFileInfo::exists(path));
        m_fixture.tearDown();
        // Drops the notice of the first start, so that the count below belongs to the second start
        // alone.
        m_fixture.dialogs().clear();
        window = m_fixture.show();
        QVERIFY(window);
        QCOMPARE(m_fixture.dialogs().messages.size(), 0);
        press(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(sectionShown(window), QStringLiteral("IV"));
    }

    void unwritableHistoryIsToldOnceAndTheTrailGoesOn()
    {
        m_fixture.prepare(TrailRows());
        // What stands where the history's temporary file goes makes every write fail.
        const QString path = HistoryPath(m_fixture.folders().userDataFolder);
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        // The program runs in this process, so its temporary file carries this process id: with id
        // 1234 the name ends in ".new-1234". A directory of that name cannot be opened for
        // writing, even by a user whom file permissions would not stop. It is made after the
        // start, so the failure first shows in a visit.
        QVERIFY(QDir().mkpath(path + QStringLiteral(".new-") +
                              QString::number(QCoreApplication::applicationPid())));
        QVERIFY(goToSection(window, 4));
        QVERIFY(goToSection(window, 8));
        QTRY_COMPARE(m_fixture.dialogs().messages.size(), 1);
        QVERIFY(m_fixture.dialogs().messages.constFirst().text.contains(path));
        // Back works although nothing reached the disk, so the trail is also kept in memory, and
        // going back brings no second message.
        press(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(sectionShown(window), QStringLiteral("IV"));
        QCOMPARE(m_fixture.dialogs().messages.size(), 1);
        QVERIFY(!QFileInfo(path).isFile());
    }

    void anotherBooksHistoryIsNotUsed()
    {
        m_fixture.prepare(TrailRows());
        const QString path = HistoryPath(m_fixture.folders().userDataFolder);
        HistoryFile other(path, QStringLiteral("/elsewhere/Veldrona.mdb"));
        // Both places of the visit are section 9 on page 19, in line with pageOf(). An empty
        // result means the file was written.
        QCOMPARE(other.write({Visit{1,
                                    {9, QStringLiteral("IX"), 19},
                                    {9, QStringLiteral("IX"), 19},
                                    QDateTime::currentDateTime(),
                                    false}}),
                 QString());
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        QVERIFY(!entry(window, "mnuView_7")->isEnabled());
        // A visit and then a close, so that this run has had its occasions to write a history
        // before the file is read again.
        QVERIFY(goToSection(window, 4));
        window->close();
        // Its visits are still there for it.
        QCOMPARE(HistoryFile(path, QStringLiteral("/elsewhere/Veldrona.mdb")).read().visits.size(),
                 1);
    }

private:
    // Shared by the tests but torn down after each one, so every test has to start or prepare it
    // again.
    MainWindowFixture m_fixture;
};

// Written out instead of using a QTest main macro, because the executable has two roles: the test
// itself, and the first run that historySurvivesTheProgram() starts.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--first-run") == 0) {
        // The child never reaches initTestCase(), so it prepares the environment here.
        PrepareTestEnvironment();
        return childRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    ReadingTrailTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_readingtrail.moc"
