#include "book/file/BookDatabase.h"
#include "book/file/DatabaseLocator.h"
#include "common/ui/QtDialogs.h"
#include "settings/SettingsStore.h"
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

int backUpNotes(const QString& file)
{
    QString line;
    const int exitCode = orisande::BackUpNotes(file, line);
    printLine(exitCode == 0 ? stdout : stderr, line);
    return exitCode;
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace orisande;
    QElapsedTimer sinceMain;
    sinceMain.start();

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const CommandLineOutcome early = ReadCommandLine(arguments);
        early.action == CommandLineAction::Print) {
        printLine(stdout, early.line);
        return early.exitCode;
    } else if (early.action == CommandLineAction::BackupNotes) {
        const QCoreApplication withoutWindows(argc, argv);
        return backUpNotes(early.file);
    }

    QApplication app(argc, argv);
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
    // Qt has taken its own options (-platform, -style, ...); nothing else is expected.
    const CommandLineOutcome late = ReadCommandLine(QCoreApplication::arguments().mid(1));
    if (late.action == CommandLineAction::BackupNotes)
        return backUpNotes(late.file);
    if (late.action != CommandLineAction::Run) {
        printLine(stderr, late.line);
        return late.exitCode;
    }
    const StartupOptions& options = late.options;
    InstallProgramFonts();

    QtDialogs dialogs;
    SettingsStore store;
    ProgramSettings settings;
    const QStringList badSettings = LoadSettingsReportingBadKeys(store, settings);

    auto* splash = new frmSplash;
    splash->show();
    splash->raise();
    QCoreApplication::processEvents();

    auto* window = new frmMain(settings, store, dialogs, CurrentDatabaseFolders(), splash);
    mainWindow = window;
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
    return QApplication::exec();
}
