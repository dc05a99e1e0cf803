#pragma once

#include "book/file/DatabaseLocator.h"
#include "book/records/PageComposition.h"
#include "common/ProgramFlags.h"
#include "common/ui/FrontReturnGuard.h"
#include "common/ui/OpenWindows.h"
#include "feast/FeastWritings.h"
#include "output/ui/ProgramPrinter.h"
#include "search/QueryState.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QVariant>
#include <memory>

class QAction;

namespace orisande {

class BookPrefetch;
class BookBackups;
class BookDatabase;
class BookLock;
enum class MenuCommand;
class Dialogs;
class MainControls;
struct MainWindowViews;
class FindTextController;
struct FindAllRows;
struct FoundPlace;
enum class MessageIcon;
class NoteBinding;
class NoteGuard;
class NotePane;
class PageHighlighter;
class PageZoom;
class ReadingTrail;
class SectionMarkFinder;
struct ProgramSettings;
class RecordSet;
class SettingsStore;

// The main window: the page of the book, the note on its first section, the
// four frames along the bottom (find, navigation, query, go-to) and the menu
// bar. It owns the record set datMain for the whole run, and what the
// program keeps for the run beside the settings: the program flags, the query
// dialog's memory, the Feast selection, the printer and the front-return
// guard of the dialogs that keep themselves in front.
//
// Life: construct, Load() (false: the book is missing or damaged, or another
// copy of the program has it open; the reader has been told and the window
// must not be shown), Start() (shows the window and draws the first page).
// Closing it (or File, Exit) writes the pending note and the settings, closes
// every other window and emits unloaded(); a note that can be neither saved
// nor kept in a file keeps the window open.
//
// Each of the program's other windows sees it through the narrow view of
// what that kind of window uses (NavigationHost, QueryHost, ...), an object
// the window owns (MainWindowViews.h); tests find its controls by their
// objectNames.
class frmMain final : public QMainWindow
{
    Q_OBJECT

public:
    // settings, read from store, are written back to it when the window
    // closes; every message and common dialog of the program goes to
    // dialogs. splash, when given, is closed and deleted at the end of the
    // load.
    frmMain(ProgramSettings& settings, SettingsStore& store, Dialogs& dialogs,
            DatabaseFolders folders, QWidget* splash = nullptr);
    ~frmMain() override;
    Q_DISABLE_COPY_MOVE(frmMain)

    // The book opened ahead on a thread of its own, taken by Load() when it
    // chooses the same file; it outlives the load.
    void setBookPrefetch(BookPrefetch* prefetch) { m_prefetch = prefetch; }
    bool Load();
    void Start();
    bool isStarted() const { return m_started; }
    // Once the first page has been painted: the backups have started, and
    // notes kept from an earlier run have been offered.
    bool isPastFirstPage() const { return m_pastFirstPage; }
    // Ends the run as File, Exit does, without asking or telling the reader
    // anything (a signal, a logout): a note that cannot be saved goes to a
    // file of unsaved notes (or, when none can be written, to the standard
    // error output), a changed stored note is kept beside the edit.
    void EndQuietly();
    // The session manager's commit request: writes the pending note and the
    // settings now, without a message, and goes on running.
    void CommitData();

    // Valid after a successful Load().
    RecordSet& datMain();
    NoteBinding& noteBinding();
    // The book's backups (null until the book is loaded).
    BookBackups* backups() const;
    ProgramFlags& flags() { return m_flags; }
    QueryState& queryState() { return m_queryState; }
    ProgramSettings& settings() { return m_settings; }
    // The program's one printer: File, Print and the Feast wizard's.
    ProgramPrinter& printer() { return m_printer; }
    BookDatabase& database();

    // Finds the book, names it in datMain and opens it (a Jet book is
    // imported, one the reader cannot write to is copied to the reader's own
    // place first). False when there is none or it cannot be opened; the
    // reader has seen the message.
    bool LoadDataBase();
    // After start-up: one message naming the settings that could not be read
    // (badKeys, from LoadSettingsReportingBadKeys) and a settings file that is
    // damaged or unreadable; nothing when all is well.
    void ReportSettingsProblems(const QStringList& badKeys);

    // Composes the page that starts at the current record into txtMain, sets
    // the caption and selects the find text; the record set stays on the
    // first section of the page.
    void WriteTextToScreen();
    void ApplyDisplaySettings();
    void AssignCaption(const QVariant& fromPage, const QString& toPage);

    // The layout in twips: frames, page, splitter bar and note.
    void MainFormResize();
    // The resize handling: nothing while minimised, at least 1000 x 1000
    // twips, then MainFormResize.
    void relayout();
    // Rebuilds the bookmark entries (BookMark menu positions 3 to 11).
    void CreateMenu();

    // The narrow views of the window that its parts and the other windows
    // receive (MainWindowViews.h).
    MainWindowViews& views() { return *m_views; }

    // What the other windows use besides.
    QWidget* asWidget() { return this; }
    OpenWindows& windows() { return m_windows; }
    Dialogs& dialogs() { return m_dialogs; }
    FrontReturnGuard& frontReturns() { return m_frontReturns; }
    void setFindText(const QString& text);
    QString noteText() const;
    void selectInNote(int start, int length);
    void showHeadersIndex();

    // What the record-change handling uses besides.
    void showInformation(const QString& text);
    void selectGotoEntry(int index);

    // The reader's trail of visits (Back, Forward, History); valid after a
    // successful Load().
    ReadingTrail& readingTrail() { return *m_trail; }
    // Begins a visit at wherever the command that calls it leaves the record
    // set: for a jump that may land on the section already shown. (Every move
    // of datMain but the navigator's next and previous is a jump already.)
    void beginVisit();

    // What choosing a menu entry does: its command, with its index in its
    // array for the commands of several entries (the number of sections per
    // page, the font size entry, the bookmark position).
    void RunMenuCommand(MenuCommand command, int index = 0);

    // Tools, Find All: the places of the find text in the record set's rows.
    void ShowFindAll();
    // Shows the page that starts at a Find All place's section with the place
    // selected, as Find leaves a hit; every choice in the Find All list comes
    // here.
    void GoToPlace(const FoundPlace& place);

    // The controls' handlers.
    void cmdFind_Click(int index);
    void txtFind_Enter();
    void cmdQuery_Click(int index);
    void cmdGoTo_Click();
    void cmbGoto_Click(int index);
    void hsbMain_Change();
    void hsbMain_Scroll();

Q_SIGNALS:
    // A page has been composed and shown (every WriteTextToScreen that ran).
    void pageShown();
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where the window's frame would not lie whole inside the screen's
    // available area (decorations, panels, a scaled screen), it is made
    // smaller and moved so that it does.
    void fitToScreen();
    void buildControls();
    void connectControls();
    void afterRecordChange();
    void showCurrentNote();
    void showCurrentSectionInGotoList();
    void copyPage();
    void copyWithReference();
    void setUpTrail();
    void updateTrailEntries();
    void showHistory();
    void showAllNotes();
    void setUpZoom();
    void zoomTo(qint16 size);
    void goToBookmark(int slot);
    // Writes the note being typed now; false when it could not be saved (the
    // reader has been told).
    bool writePendingNote();
    bool refuseLoad(const QString& message, MessageIcon icon);
    QString openFailure(const QString& error) const;
    QString refreshFailure(const QString& error) const;
    enum class SplashRelease
    {
        Now,
        AfterFirstPage
    };
    void closeSplash(SplashRelease release);
    void afterFirstPage();
    void startMarks();
    // The rows of datMain in its order, as Find All and the marks look through them.
    FindAllRows recordSetRows() const;
    void followMarks();
    QAction* menuEntry(const QString& objectName) const;
    void checkMenuEntry(const QString& objectName, bool checked);
    // The check marks of "&Note Window" and "&Sections per page" as the
    // display settings are; "&Font Size" marks the entry last chosen.
    void showDisplayMarks();
    void checkFontSizeEntry(int entry);

    ProgramSettings& m_settings;
    SettingsStore& m_store;
    Dialogs& m_dialogs;
    DatabaseFolders m_folders;
    QPointer<QWidget> m_splash;
    std::unique_ptr<BookLock> m_bookLock;
    std::unique_ptr<BookDatabase> m_database;
    std::unique_ptr<RecordSet> m_datMain;
    std::unique_ptr<NoteGuard> m_noteGuard; // the note binding, its backups and its refusals
    QString m_databaseName;
    BookPrefetch* m_prefetch = nullptr;
    bool m_unloaded = false;
    bool m_started = false;
    bool m_pastFirstPage = false;
    bool m_quiet = false; // the run ends without a reader to ask
    bool m_showingNote = false;
    // While the reader moves by the navigator or the scroll bar, a page with
    // a hit of the find text shows its selection and the focus stays put.
    int m_focusStaysDepth = 0;
    ProgramFlags m_flags;
    QueryState m_queryState;
    FeastSelection m_feastSelection;

    ProgramPrinter m_printer; // outlives the windows that print
    FrontReturnGuard m_frontReturns;
    OpenWindows m_windows;
    std::unique_ptr<MainWindowViews> m_views; // outlives the parts that use them
    std::unique_ptr<FindTextController> m_findText;
    std::unique_ptr<NotePane> m_notePane;
    std::unique_ptr<PageHighlighter> m_highlighter;
    std::unique_ptr<SectionMarkFinder> m_markFinder;
    std::unique_ptr<ReadingTrail> m_trail;
    QString m_historyNotice; // for the reader once the window is shown
    PageZoom* m_zoom = nullptr;
    QList<PageSection> m_pageSections; // of the page shown

    QHash<QString, QAction*> m_menuEntries;
    std::unique_ptr<MainControls> m_controls;
};

} // namespace orisande
