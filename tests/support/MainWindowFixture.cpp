/*
 * Runs the real main window in tests, on folders, settings and a book under the test home.
 * prepare() closes what the last test left, empties the folders, writes the book and loads fresh
 * settings; show() then builds the window and waits until its start is over. start() does both in
 * one call. tearDown() and the destructor close everything through closeEverything(), but only
 * tearDown() fails the test over leftover windows.
 */
#include "support/MainWindowFixture.h"

#include "book/notes/UnsavedNotes.h"
#include "book/reference/ReferenceTables.h"
#include "common/ProgramFlags.h"
#include "settings/LoadSaveSettings.h"
#include "settings/SettingsStore.h"
#include "shell/BookPrefetch.h"
#include "shell/ui/ProgramFonts.h"
#include "shell/ui/frmMain.h"
#include "support/LeftoverWindows.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>

namespace orisande::test {
namespace {

QString homePath(const QString& name)
{
    return TestHome() + QLatin1Char('/') + name;
}

} // namespace

bool WaitForActiveWindow(QWidget* window, int timeoutMs)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, timeoutMs);
}

bool MainWindowExists()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWidget* window) { return qobject_cast<const frmMain*>(window); });
}

MainWindowFixture::MainWindowFixture() : m_dialogs(std::make_unique<ScriptedDialogs>())
{
    m_folders.userDataFolder = homePath(QStringLiteral("fixture-user"));
    m_folders.appDataFolder = homePath(QStringLiteral("fixture-app"));
    m_folders.workingDirectory = homePath(QStringLiteral("fixture-cwd"));
}

MainWindowFixture::~MainWindowFixture()
{
    closeEverything();
}

QString MainWindowFixture::settingsPath() const
{
    return homePath(QStringLiteral("fixture-settings/Veldrona.ini"));
}

QString MainWindowFixture::bookPath() const
{
    // The first candidate is taken, so the list must not be empty.
    return DatabaseCandidates(m_folders).constFirst();
}

void MainWindowFixture::prepare(const QVector<BookRow>& rows)
{
    // Must come first: the old window was given m_store and m_folders, and both the store and the
    // files are replaced below.
    tearDown();
    QDir(m_folders.userDataFolder).removeRecursively();
    QDir(m_folders.appDataFolder).removeRecursively();
    QDir(m_folders.workingDirectory).removeRecursively();
    QDir(TemporaryUnsavedNotesFolder()).removeRecursively();
    QDir().mkpath(m_folders.appDataFolder);
    QDir().mkpath(m_folders.workingDirectory);
    QDir::setCurrent(m_folders.workingDirectory);
    // With no rows no book is written, which lets a test start without one.
    if (!rows.isEmpty()) {
        QDir().mkpath(QFileInfo(bookPath()).absolutePath());
        const QString error = WriteBook(bookPath(), rows);
        if (!error.isEmpty())
            qFatal("MainWindowFixture: cannot write the book: %s", qPrintable(error));
    }

    // Off again for each test. A test that wants the prefetch has to turn it on between prepare()
    // and show(), so start() never uses it.
    m_openBookAhead = false;
    m_store.reset();
    QFile::remove(settingsPath());
    QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
    // The settings file has just been removed, so nothing an earlier test saved is loaded.
    m_store = std::make_unique<SettingsStore>(settingsPath());
    m_settings = {};
    LoadSettings(*m_store, m_settings);
    // As the program does before it makes its first window (the splash a
    // test may make between prepare() and show() included).
    InstallProgramFonts();
    // The same dialogs object serves each window of this fixture, so it is reset and not replaced.
    m_dialogs->reset();
}

void MainWindowFixture::reloadSettings()
{
    // Unlike prepare(), this loads over the present values without first setting them back to
    // defaults.
    LoadSettings(*m_store, m_settings);
}

frmMain* MainWindowFixture::show(QWidget* splash)
{
    m_prefetch.reset();
    if (m_openBookAhead)
        m_prefetch = std::make_unique<BookPrefetch>(m_folders);
    auto* window = new frmMain(m_settings, *m_store, *m_dialogs, m_folders, splash);
    window->setBookPrefetch(m_prefetch.get());
    // A failed Load() is the one case that returns null. The window goes before the prefetch,
    // because it was given a bare pointer to it.
    if (!window->Load()) {
        delete window;
        m_prefetch.reset();
        return nullptr;
    }
    m_window = window;
    window->Start();
    // A wait that times out here or below only warns, and the window is still returned, so a later
    // check in the test may be the one that fails.
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("MainWindowFixture: the main window was not exposed");
    // The backups and the offer of kept notes follow the first paint.
    if (!QTest::qWaitFor([window] { return window->isPastFirstPage(); }))
        qWarning("MainWindowFixture: the main window did not finish its start");
    // Start() asked for the activation; asking twice would leave a second
    // activation pending that could arrive after the test opened a dialog.
    if (!WaitForActiveWindow(window)) {
        window->activateWindow();
        if (!WaitForActiveWindow(window))
            qWarning("MainWindowFixture: the main window did not become active");
    }
    return window;
}

frmMain* MainWindowFixture::start(const QVector<BookRow>& rows)
{
    prepare(rows);
    return show();
}

void MainWindowFixture::tearDown()
{
    const QStringList leftOver = closeEverything();
    // QFAIL marks the running test as failed but returns from this method only; when prepare()
    // called it, the preparation carries on.
    if (!leftOver.isEmpty())
        QFAIL(qPrintable(QStringLiteral("windows outlived the main window: ") +
                         leftOver.join(QStringLiteral(", "))));
}

QStringList MainWindowFixture::closeEverything()
{
    if (m_window) {
        // close() comes before the delete so that the window goes through its close event, as when
        // the reader closes it.
        m_window->close();
        delete m_window.data();
    }
    // The prefetch is freed only after the window that was given its pointer.
    m_prefetch.reset();
    return DeleteLeftoverWindows();
}

QVector<BookRow> MainWindowFixture::SimpleRows(int count)
{
    static const QString words[] = {QStringLiteral("light"),     QStringLiteral("unity"),
                                    QStringLiteral("justice"),   QStringLiteral("mercy"),
                                    QStringLiteral("knowledge"), QStringLiteral("patience")};
    QVector<BookRow> rows;
    for (int n = 1; n <= count; ++n) {
        BookRow row;
        row.id = n;
        // Pages are odd and rise by two: row 1 is on page 3, row 2 on page 5.
        row.page = 3 + 2 * (n - 1);
        row.roman = ToRoman(n);
        // The two words lie three places apart in the list of six, so they always differ. Row 1
        // reads "Section 1. The word of unity and of knowledge."; the pairs repeat after six rows,
        // and the number keeps the bodies distinct.
        row.body = QStringLiteral("Section %1. The word of %2 and of %3.")
                       .arg(n)
                       .arg(words[n % 6], words[(n + 3) % 6]);
        row.note = QString();
        rows.append(row);
    }
    return rows;
}

} // namespace orisande::test
