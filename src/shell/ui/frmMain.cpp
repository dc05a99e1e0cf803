#include "shell/ui/frmMain.h"

#include "book/file/BookDamage.h"
#include "book/file/BookDatabase.h"
#include "book/file/BookLock.h"
#include "book/file/BookMessages.h"
#include "book/file/BookPreparation.h"
#include "book/file/JetImport.h"
#include "book/notes/BookBackup.h"
#include "book/notes/NoteBinding.h"
#include "book/records/PageComposition.h"
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "common/BusyCursor.h"
#include "common/FileExists.h"
#include "common/ProgramFlags.h"
#include "common/Titles.h"
#include "common/ui/AccessibleInterfaces.h"
#include "common/ui/Dialogs.h"
#include "common/ui/FocusReturn.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "navigation/ui/GotoList.h"
#include "navigation/ui/NavigatorBar.h"
#include "navigation/ui/SectionScrollBar.h"
#include "search/ui/FindTextController.h"
#include "search/ui/NotePane.h"
#include "search/ui/PageHighlighter.h"
#include "search/ui/SectionMarkFinder.h"
#include "settings/LoadSaveSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsStore.h"
#include "settings/ui/ApplyDisplaySettings.h"
#include "shell/BookPrefetch.h"
#include "shell/StartupNotices.h"
#include "shell/ui/FirstPageWatch.h"
#include "shell/ui/MainControls.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindowViews.h"
#include "shell/ui/NoteGuard.h"
#include "shell/ui/ProgramArtwork.h"
#include "shell/ui/ReadingTrail.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

namespace orisande {
namespace {

const QString SettingsNotSavedMessage = QStringLiteral("Your settings could not be saved in ");
const QString EmptyBookMessage = QStringLiteral("The book %1 holds no sections.");

} // namespace

frmMain::frmMain(ProgramSettings& settings, SettingsStore& store, Dialogs& dialogs,
                 DatabaseFolders folders, QWidget* splash)
    : m_settings(settings), m_store(store), m_dialogs(dialogs), m_folders(std::move(folders)),
      m_splash(splash)
{
    m_views = std::make_unique<MainWindowViews>(*this);
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ProductTitle);
    InstallAccessibleInterfaces();
    qApp->installEventFilter(new FocusReturn(this));
    buildControls();
    connectControls();
    m_findText = std::make_unique<FindTextController>(m_views->find, m_controls->txtFind,
                                                      m_controls->txtMain);
    m_notePane = std::make_unique<NotePane>(
        m_views->notePane, NotePane::Controls{m_controls->txtMain, m_controls->txtNote,
                                              m_controls->cmdBar, m_controls->famPirsel});
    m_highlighter = std::make_unique<PageHighlighter>(m_views->highlight, m_controls->txtFind,
                                                      m_controls->txtMain);
    setUpZoom();
}

frmMain::~frmMain()
{
    delete m_splash;
    // The other windows (the Feast wizard holds the book's search index) go
    // before the book.
    m_windows.closeAll();
    // The controls' helpers go before the controls, which are still sending
    // them events as they go.
    m_markFinder.reset();
    m_highlighter.reset();
    m_notePane.reset();
    m_findText.reset();
    // The binding goes before the record set it hooks into; the lock goes
    // once the book is closed.
    m_noteGuard.reset();
    m_trail.reset();
    m_datMain.reset();
    m_database.reset();
    m_bookLock.reset();
}

RecordSet& frmMain::datMain()
{
    return *m_datMain;
}

bool frmMain::writePendingNote()
{
    return !m_noteGuard || m_noteGuard->writePendingNote();
}

BookBackups* frmMain::backups() const
{
    return m_noteGuard ? m_noteGuard->backups() : nullptr;
}

NoteBinding& frmMain::noteBinding()
{
    return m_noteGuard->binding();
}

BookDatabase& frmMain::database()
{
    return *m_database;
}

QAction* frmMain::menuEntry(const QString& objectName) const
{
    return m_menuEntries.value(objectName);
}

void frmMain::closeSplash(SplashRelease release)
{
    if (!m_splash)
        return;
    if (release == SplashRelease::AfterFirstPage) {
        // Its window goes now; taking it apart waits for the first page.
        m_splash->setAttribute(Qt::WA_DeleteOnClose, false);
        m_splash->close();
        return;
    }
    m_splash->close();
    delete m_splash;
}

bool frmMain::Load()
{
    if (!LoadDataBase())
        return false;
    CenterForm(this);

    {
        const QSignalBlocker quiet(m_controls->cmbGoto);
        m_controls->cmbGoto->clear();
        // In one insertion: the list fits its font to its entries at each.
        m_controls->cmbGoto->addItems(
            QStringList(RomanNumeral.begin() + 1, RomanNumeral.begin() + 1 + SectionCount));
        m_controls->cmbGoto->setCurrentIndex(-1);
    }
    m_settings.Settings.NoteHeight = 700;
    CreateMenu();
    {
        const QSignalBlocker quiet(m_controls->hsbMain);
        m_controls->hsbMain->setRange(1, SectionCount);
    }
    showDisplayMarks();

    const QSize screen = ScreenTwips(this);
    SetTwipsWidth(this, int(std::lround(0.9 * screen.width())));
    SetTwipsLeft(this, int(std::lround(0.05 * screen.width())));
    SetTwipsTop(this, int(std::lround(0.05 * screen.height())));
    SetTwipsHeight(this, int(std::lround(0.9 * screen.height())));
    fitToScreen();

    ApplyDisplayFont(m_controls->txtMain, m_settings.Settings);
    ApplyDisplayFont(m_controls->txtNote, m_settings.Settings);
    closeSplash(SplashRelease::AfterFirstPage);
    return true;
}

bool frmMain::LoadDataBase()
{
    m_databaseName = ChooseDatabaseName(m_folders);
    const QString passedOver = PassedOverMessage(PassedOverCandidates(m_folders, m_databaseName));
    if (!passedOver.isEmpty())
        m_dialogs.message(nullptr, passedOver, ProductTitle, MessageIcon::Exclamation,
                          MessageButtons::Ok);
    if (!FileExists(m_databaseName))
        return refuseLoad(MissingDatabaseMessage, MessageIcon::Stop);
    std::optional<PrefetchedBook> ahead =
        m_prefetch ? m_prefetch->take(m_databaseName) : std::nullopt;
    PreparedBook opened = ahead ? std::move(ahead->book) : PrepareBook(m_databaseName, m_folders);
    if (!opened.database)
        return refuseLoad(openFailure(opened.error), MessageIcon::Stop);
    m_database = std::move(opened.database);
    m_database->setRestoreAdvice(
        NewestHealthyBackupAdviceIn(BackupFolder(m_folders.userDataFolder)));
    m_bookLock = std::make_unique<BookLock>(m_database->path());
    if (m_bookLock->state() == BookLock::State::HeldByOther)
        return refuseLoad(AlreadyOpenMessage, MessageIcon::Information);
    if (m_bookLock->state() == BookLock::State::Unavailable)
        return refuseLoad(LockUnavailableMessage(m_database->path(), m_bookLock->error()),
                          MessageIcon::Exclamation);

    // A book without a single section has no page to show.
    bool refreshed = false;
    if (ahead) {
        m_datMain = std::move(ahead->records);
        refreshed = ahead->refreshed;
    } else {
        m_datMain = std::make_unique<RecordSet>(*m_database);
        m_datMain->setRecordSource(BookTableName);
        refreshed = m_datMain->Refresh();
    }
    if (!refreshed || !m_datMain->hasCurrentRecord())
        return refuseLoad(refreshFailure(m_datMain->lastError()), MessageIcon::Stop);
    m_noteGuard =
        std::make_unique<NoteGuard>(this, m_dialogs, *m_database, *m_datMain,
                                    m_folders.userDataFolder, [this] { showCurrentNote(); });
    m_datMain->setAfterChange([this] { afterRecordChange(); });
    m_controls->navigator->setRecordSet(m_datMain.get());
    setUpTrail();
    return true;
}

bool frmMain::refuseLoad(const QString& message, MessageIcon icon)
{
    m_datMain.reset();
    m_database.reset();
    m_bookLock.reset();
    closeSplash(SplashRelease::Now);
    // The program's icon comes with its first page (main()); this message
    // comes instead of it.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(ProgramIcon());
    m_dialogs.message(nullptr, message, ProductTitle, icon, MessageButtons::Ok);
    return false;
}

QString frmMain::openFailure(const QString& error) const
{
    if (DetectBookFileKind(m_databaseName) != BookFileKind::Sqlite)
        return error;
    if (const std::optional<QString> damage = BookDamage(m_databaseName))
        return DamagedBookMessage(
            m_databaseName, *damage,
            NewestHealthyBackupAdviceIn(BackupFolder(m_folders.userDataFolder)));
    return error;
}

QString frmMain::refreshFailure(const QString& error) const
{
    const QString& path = m_database->path();
    if (const std::optional<QString> damage = m_database->damage())
        return DamagedBookMessage(path, *damage, m_database->restoreAdvice());
    if (error.isEmpty())
        return EmptyBookMessage.arg(path);
    if (error.startsWith(QLatin1String("The book ")))
        return error;
    return QStringLiteral("The book \"%1\" cannot be read: %2")
        .arg(QDir::toNativeSeparators(path), error);
}

void frmMain::Start()
{
    m_started = true;
    // What the first page does not need waits until it is on the screen.
    new FirstPageWatch(this, [this] { QTimer::singleShot(0, this, [this] { afterFirstPage(); }); });
    startMarks();
    // The load has opened the record set on the whole book (to know it is not
    // empty); its first row becomes current again, and the record-change
    // handling writes the first page (a row that cannot be read is reported
    // by the record set's read-failure hook) before the window is shown.
    m_datMain->MoveFirst();
    m_trail->start();
    show();
    // The decorations are known now: the frame is fitted again with them.
    fitToScreen();
    raise();
    activateWindow();
}

// Queued once more after the first paint, so that what else waited for the
// page (the windows' icon, the first-page report) comes first.
void frmMain::afterFirstPage()
{
    if (m_unloaded || m_pastFirstPage)
        return;
    m_pastFirstPage = true;
    delete m_splash;
    // The full copy of the book is made in small steps between the reader's actions.
    m_noteGuard->startBackups();
    if (!m_historyNotice.isEmpty())
        m_dialogs.ShowInformation(this, m_historyNotice);
    m_noteGuard->offerKeptNotes();
}

void frmMain::EndQuietly()
{
    m_quiet = true;
    if (m_noteGuard)
        m_noteGuard->setQuiet(true);
    close();
}

void frmMain::CommitData()
{
    if (m_noteGuard) {
        m_noteGuard->commitPendingNote();
        if (!m_noteGuard->binding().isDirty())
            showCurrentNote();
    }
    SaveSettings(m_store, m_settings);
}

void frmMain::afterRecordChange()
{
    m_noteGuard->binding().reload();
    // A walk through the book (WritingText) comes back to the row it started
    // from, whose note the box shows already.
    if (!m_flags.WritingText) {
        showCurrentNote();
        m_trail->recordChanged();
    }
    HandleRecordChange(*m_datMain, m_views->recordChange, m_flags);
}

void frmMain::showCurrentNote()
{
    const QString& note = m_noteGuard->binding().text();
    if (m_controls->txtNote->text() != note)
        m_controls->txtNote->setText(note);
}

void frmMain::ReportSettingsProblems(const QStringList& badKeys)
{
    const QString notice = SettingsNotice(m_store.fileState(), m_store.fileName(), badKeys);
    if (!notice.isEmpty())
        m_dialogs.ShowInformation(this, notice);
}

void frmMain::showInformation(const QString& text)
{
    m_dialogs.ShowInformation(this, text);
}

void frmMain::selectGotoEntry(int index)
{
    if (index >= 0 && index < m_controls->cmbGoto->count())
        m_controls->cmbGoto->setCurrentIndex(index);
}

// The list back on the page's first section after a choice the program
// refused.
void frmMain::showCurrentSectionInGotoList()
{
    if (!m_datMain->hasCurrentRecord())
        return;
    const QVariant id = m_datMain->field(QStringLiteral("ID"));
    if (!id.isNull())
        selectGotoEntry(int(id.toLongLong() - 1));
}

void frmMain::WriteTextToScreen()
{
    if (m_flags.WritingText || !m_datMain)
        return;
    const BusyCursor busy;
    m_controls->txtMain->setText(QString());
    ComposedPage page;
    if (m_datMain->hasCurrentRecord()) {
        page = ComposePage(*m_datMain, m_settings.Settings.ParagraphsPerPage, m_flags);
        m_controls->txtMain->setText(page.text);
        AssignCaption(page.fromPage, page.toPage.toString());
    }
    const QString find = m_controls->txtFind->text();
    if (find.size() > 1) {
        const int at = FindInPage(m_controls->txtMain->text(), find);
        if (at >= 0) {
            m_controls->txtMain->setSelStart(at);
            m_controls->txtMain->setSelLength(int(find.size()));
            if (m_focusStaysDepth == 0)
                m_controls->txtMain->setFocus();
        }
    }
    m_highlighter->showPage(page.sections);
    m_pageSections = page.sections;
    Q_EMIT pageShown();
}

void frmMain::AssignCaption(const QVariant& fromPage, const QString& toPage)
{
    // The qualified name reaches the free function, which this member hides. The numeral is read
    // from the current record, so the record set must stand on the page's first section.
    setWindowTitle(orisande::AssignCaption(m_datMain->field(QStringLiteral("roman")), fromPage,
                                           toPage, m_flags.QueryActive));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (m_noteGuard && !m_noteGuard->writeBeforeEnd()) {
        // The note could be kept nowhere: it stays in the box (the reader has been told).
        event->ignore();
        return;
    }
    m_unloaded = true;
    if (m_trail)
        m_trail->save();
    if (!SaveSettings(m_store, m_settings) && !m_quiet) {
        m_dialogs.message(this, SettingsNotSavedMessage + m_store.fileName() + QLatin1Char('.'),
                          ProductTitle, MessageIcon::Exclamation, MessageButtons::Ok);
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible())
            window->close();
    }
    event->accept();
    Q_EMIT unloaded();
}

} // namespace orisande
