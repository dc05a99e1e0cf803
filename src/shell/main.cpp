#include "book/file/BookDatabase.h"
#include "book/file/DatabaseLocator.h"
#include "common/ui/QtDialogs.h"
#include "settings/LoadSaveSettings.h"
#include "settings/SettingsStore.h"
#include "shell/BookPrefetch.h"
#include "shell/CommandLine.h"
#include "shell/EndSignals.h"
#include "shell/ui/FirstPageReport.h"
#include "shell/ui/FirstPageWatch.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/ProgramArtwork.h"
#include "shell/ui/ProgramEnd.h"
#include "shell/ui/ProgramFonts.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSessionManager>
#include <cstdio>

namespace {

void printLine(std::FILE* stream, const QString& line)
{
    std::fputs(line.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

int restoreBackup(const QString& choice)
{
    QString line;
    const int exitCode = orisande::RestoreBackupOfBook(choice, line);
    printLine(exitCode == 0 ? stdout : stderr, line);
    return exitCode;
}

int backUpNotes(const QString& file)
{
    QString line;
    const int exitCode = orisande::BackUpNotes(file, line);
    // The standard output may be the notes themselves ("-").
    printLine(stderr, line);
    return exitCode;
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace orisande;
    QElapsedTimer sinceMain;
    sinceMain.start();

    // The whole command line is read before anything needs a display: an
    // option that opens no window, and every error, works without one.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineOutcome commandLine = ReadCommandLine(arguments);
    switch (commandLine.action) {
    case CommandLineAction::Print:
        printLine(stdout, commandLine.line);
        return commandLine.exitCode;
    case CommandLineAction::Refuse:
        printLine(stderr, commandLine.line);
        return commandLine.exitCode;
    case CommandLineAction::BackupNotes: {
        const QCoreApplication withoutWindows(argc, argv);
        return backUpNotes(commandLine.file);
    }
    case CommandLineAction::RestoreBackup: {
        const QCoreApplication withoutWindows(argc, argv);
        return restoreBackup(commandLine.file);
    }
    case CommandLineAction::Run:
        break;
    }

    QApplication app(argc, argv);
    // The book opens on a thread of its own while the windows are made.
    const DatabaseFolders folders = CurrentDatabaseFolders();
    BookPrefetch prefetch(folders);
    QPointer<frmMain> mainWindow;
    // A logout, a shutdown or Ctrl+C ends the run as File, Exit does.
    const EndSignals endSignals;
    ProgramEnd programEnd;
    QObject::connect(&endSignals, &EndSignals::received, &programEnd,
                     [&programEnd, &mainWindow] { programEnd.EndAsExit(mainWindow); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&mainWindow](QSessionManager&) {
                         if (mainWindow)
                             mainWindow->CommitData();
                     });
    const StartupOptions& options = commandLine.options;
    InstallProgramFonts();

    QtDialogs dialogs;
    SettingsStore store;
    ProgramSettings settings;
    const QStringList badSettings = LoadSettingsReportingBadKeys(store, settings);

    auto* splash = new frmSplash;
    splash->show();
    splash->raise();
    QCoreApplication::processEvents();

    auto* window = new frmMain(settings, store, dialogs, folders, splash);
    mainWindow = window;
    window->setBookPrefetch(&prefetch);
    if (!window->Load()) {
        delete window;
        return programEnd.EndRequested() ? 0 : 1;
    }
    if (programEnd.EndRequested()) {
        window->EndQuietly();
        delete window;
        return 0;
    }
    // Queued: an end that comes before the event loop runs still ends it.
    QObject::connect(window, &frmMain::unloaded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // The windows' icon comes once the first page is on screen: reading its
    // pictures and sending them to the window system would come before it.
    // (The first-page report ends the run there.)
    if (options.reportFirstPage)
        ReportFirstPage(window, sinceMain);
    else
        new FirstPageWatch(window, [window] {
            QApplication::setWindowIcon(ProgramIcon());
            // The search index is made or checked once the reader has the page.
            window->database().startSearchIndex(SearchIndex::defaultFolder());
        });
    window->Start();
    window->ReportSettingsProblems(badSettings);
    if (options.openFeastWizard)
        window->RunMenuCommand(MenuCommand::FeastWizard);
    const int exitCode = QApplication::exec();
    // A run ended without closing the window (the first-page report) still
    // lets go of the book and its lock file.
    delete mainWindow.data();
    return exitCode;
}
