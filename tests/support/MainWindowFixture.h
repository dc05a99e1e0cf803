#pragma once

#include "book/file/BookWriter.h"
#include "book/file/DatabaseLocator.h"
#include "settings/ProgramSettings.h"
#include "shell/ui/frmMain.h"
#include "support/MainWindowControls.h"
#include "support/ScriptedDialogs.h"

#include <QPointer>
#include <QVector>
#include <QWidget>
#include <memory>

namespace orisande {
class BookPrefetch;
class SettingsStore;
} // namespace orisande

namespace orisande::test {

// Waits until window is the application's active window. (QTest's
// qWaitForWindowActive also counts a dialog as active while its parent
// window is, before the dialog's own activation has arrived.)
bool WaitForActiveWindow(QWidget* window, int timeoutMs = 5000);

// Whether a main window exists, shown or not.
bool MainWindowExists();

// Drives the real main window on a book of the test's own rows.
//
//     MainWindowFixture fixture;                 // a member of the test class
//     frmMain* window = fixture.start(rows);     // book written, window shown
//
// or in two steps, to change the settings before the window loads:
//
//     fixture.prepare(rows);
//     fixture.store().setValue("ViewNote", "False");
//     fixture.reloadSettings();                  // LoadSettings from the store
//     frmMain* window = fixture.show();
//
// Call tearDown() in cleanup(); the destructor does it too.
class MainWindowFixture final
{
public:
    MainWindowFixture();
    ~MainWindowFixture();
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    // Tears down what a previous test left, writes rows as the book at
    // candidate 1 of the test home (an empty list writes no book at all), makes
    // the test home's working directory current, empties the settings file and
    // reads it into settings() (so Settings, CommunityName and the bookmarks
    // hold their defaults), installs the program's fonts and resets the
    // scripted dialogs.
    void prepare(const QVector<BookRow>& rows);
    // Creates frmMain, loads it and starts it (the first page is drawn), waits
    // until it is exposed and active and returns it. Null when the load
    // failed (the message is in dialogs()). A splash window, when given, is
    // handed to the window, whose load closes it.
    frmMain* show(QWidget* splash = nullptr);
    // Whether show() has the book opened ahead on a thread of its own, as the
    // program does (BookPrefetch); off after prepare().
    void openBookAhead(bool ahead) { m_openBookAhead = ahead; }
    frmMain* start(const QVector<BookRow>& rows);
    // Runs LoadSettings on the fixture's store.
    void reloadSettings();
    // Closes the main window (its unload writes the note and the settings)
    // and deletes it. Fails the test when a window of the program outlives
    // it (it is deleted too, so the next test starts clean).
    void tearDown();

    frmMain* window() const { return m_window; }
    ScriptedDialogs& dialogs() const { return *m_dialogs; }
    SettingsStore& store() const { return *m_store; }
    // The settings in memory the window is made with.
    ProgramSettings& settings() { return m_settings; }
    QString settingsPath() const;
    QString bookPath() const;
    const DatabaseFolders& folders() const { return m_folders; }

    // Sections 1..count: numeral ToRoman(n), section n beginning on page
    // 3 + 2 (n - 1) (so no section begins on an even page), body
    // "Section n. " followed by some words, empty notes.
    static QVector<BookRow> SimpleRows(int count = 165);

private:
    // Closes and deletes the main window and deletes what outlived it;
    // answers the names of those.
    QStringList closeEverything();

    DatabaseFolders m_folders;
    std::unique_ptr<SettingsStore> m_store;
    ProgramSettings m_settings;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QPointer<frmMain> m_window;
    bool m_openBookAhead = false;
    std::unique_ptr<BookPrefetch> m_prefetch;
};

} // namespace orisande::test
