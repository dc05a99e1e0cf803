/*
 * Turns the program's arguments into an action and carries out the two actions that work on the
 * book without a window. ReadCommandLine strips toolkit and start-up options, and readArguments
 * judges the rest. BackUpNotes and RestoreBackupOfBook find the book through the same folder
 * lookup, do their work and hand back an exit code, with the message in line for the caller to
 * print.
 */
#include "shell/CommandLine.h"

#include "book/file/BookLock.h"
#include "book/file/BookPreparation.h"
#include "book/file/DatabaseLocator.h"
#include "book/notes/BackupFiles.h"
#include "book/notes/BackupRestore.h"
#include "book/notes/NotesListing.h"
#include "common/FileExists.h"
#include "output/SafeFileWriter.h"
#include "shell/BackupTarget.h"
#include "shell/ToolkitOptions.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace orisande {
namespace {

const QString BackupNotesOption = QStringLiteral("--backup-notes");
const QString RestoreBackupOption = QStringLiteral("--restore-backup");
const QString ReportFirstPageOption = QStringLiteral("--report-first-page");
const QString OpenFeastWizardOption = QStringLiteral("--open-feast-wizard");

// Every option a reader may use; the start-up options of the benchmarks and
// tests are left out.
QString helpText()
{
    return QStringLiteral(
        "Usage: orisande [OPTION]\n"
        "With no option, opens the study tool on its book, Veldrona.mdb.\n"
        "These options open no window and need no display:\n"
        "  --backup-notes FILE           writes every note of the book to FILE\n"
        "                                (- for the standard output)\n"
        "  --restore-backup [FILE|DATE]  puts a backup back in the book's place: FILE,\n"
        "                                the backup of DATE (YYYY-MM-DD), or else the\n"
        "                                newest healthy backup\n"
        "  --help                        prints this list\n"
        "  --version                     prints the program's version");
}

CommandLineOutcome refuse(const QString& line)
{
    return {CommandLineAction::Refuse, line, CommandLineExit::UsageError, {}, {}};
}

// Takes the start-up options out of arguments.
StartupOptions takeStartupOptions(QStringList& arguments)
{
    StartupOptions options;
    options.reportFirstPage = arguments.removeAll(ReportFirstPageOption) > 0;
    options.openFeastWizard = arguments.removeAll(OpenFeastWizardOption) > 0;
    return options;
}

// --version and --help are looked for in a pass of their own, so they win wherever they stand:
// --backup-notes --help prints the help and writes no file. After that the first argument decides,
// and surplus arguments are refused rather than ignored.
CommandLineOutcome readArguments(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--version"))
            return {
                CommandLineAction::Print, QStringLiteral("orisande " ORISANDE_VERSION), 0, {}, {}};
        if (argument == QLatin1String("--help"))
            return {CommandLineAction::Print, helpText(), 0, {}, {}};
    }
    if (!arguments.isEmpty() && arguments.constFirst() == BackupNotesOption) {
        // An empty name, as from an unset shell variable in quotes, counts as none.
        if (arguments.size() < 2 || arguments.at(1).isEmpty())
            return refuse(QStringLiteral("orisande: --backup-notes needs the name of the file "
                                         "to write (try orisande --help)"));
        if (arguments.size() > 2)
            return refuse(QStringLiteral("orisande: unknown argument \"%1\" (try orisande --help)")
                              .arg(arguments.at(2)));
        return {CommandLineAction::BackupNotes, {}, 0, arguments.at(1), {}};
    }
    if (!arguments.isEmpty() && arguments.constFirst() == RestoreBackupOption) {
        if (arguments.size() > 2)
            return refuse(QStringLiteral("orisande: unknown argument \"%1\" (try orisande --help)")
                              .arg(arguments.at(2)));
        // value(1) gives an empty string when no choice follows, where at(1) would be out of
        // range.
        return {CommandLineAction::RestoreBackup, {}, 0, arguments.value(1), {}};
    }
    if (!arguments.isEmpty()) {
        return refuse(QStringLiteral("orisande: unknown argument \"%1\" (try orisande --help)")
                          .arg(arguments.constFirst()));
    }
    return {};
}

} // namespace

CommandLineOutcome ReadCommandLine(const QStringList& arguments)
{
    // The order matters: both kinds of option must be gone before readArguments, which refuses a
    // first argument it does not know. With --report-first-page alone nothing is left, so the
    // outcome is Run with that flag set.
    QStringList rest = WithoutToolkitOptions(arguments);
    const StartupOptions options = takeStartupOptions(rest);
    CommandLineOutcome outcome = readArguments(rest);
    // Print, Refuse and the two book actions leave the options at their defaults.
    if (outcome.action == CommandLineAction::Run)
        outcome.options = options;
    return outcome;
}

// Reads the whole listing before touching the target, so a book that cannot be read leaves an
// existing backup file as it was.
int BackUpNotes(const QString& file, QString& line)
{
    const QString book = ChooseDatabaseName(CurrentDatabaseFolders());
    if (!FileExists(book)) {
        line = QStringLiteral("orisande: Unable to find: Veldrona.mdb");
        return CommandLineExit::BookUnreadable;
    }
    const NotesListing listing = ListNotesOfBook(book);
    if (!listing.error.isEmpty()) {
        // simplified() folds line breaks into spaces, so the message stays one line.
        line = QStringLiteral("orisande: ") + listing.error.simplified();
        return CommandLineExit::BookUnreadable;
    }
    const bool toOutput = file == QLatin1String("-");
    const QString shownTarget = toOutput
                                    ? QStringLiteral("the standard output")
                                    : QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    const QString error = WriteBackupTarget(file, listing.text.toUtf8());
    if (!error.isEmpty()) {
        line = QStringLiteral("orisande: %1 cannot be written: %2")
                   .arg(toOutput ? shownTarget : QStringLiteral("the file ") + shownTarget, error);
        return CommandLineExit::TargetNotWritable;
    }
    // The two paths are filled in by a single arg call, so a %3 in the book's path is not taken
    // for the place of the target.
    line = QStringLiteral("orisande: %1 notes of %2 written to %3")
               .arg(listing.notes)
               .arg(QDir::toNativeSeparators(QFileInfo(book).absoluteFilePath()), shownTarget);
    return CommandLineExit::Written;
}

int RestoreBackupOfBook(const QString& choice, QString& line)
{
    const DatabaseFolders folders = CurrentDatabaseFolders();
    const QString chosen = ChooseDatabaseName(folders);
    // A chosen book that is missing, or whose place cannot be written, gives way to the reader's
    // own path, which need not exist yet.
    const QString book =
        FileExists(chosen) && BookPlaceIsWritable(chosen) ? chosen : ReaderBookPath(folders);
    // Declared outside the if so that a lock, once taken, is held until the function returns and
    // covers RestoreBackup. Without a file at the place nothing is locked.
    std::optional<BookLock> lock;
    if (QFileInfo::exists(book)) {
        lock.emplace(book);
        // A state other than Held stops the restore; the two messages tell a book open elsewhere
        // from a lock that failed otherwise.
        if (lock->state() != BookLock::State::Held) {
            line = lock->state() == BookLock::State::HeldByOther
                       ? QStringLiteral("orisande: nothing was restored: Orisande is open on the "
                                        "book %1; close it first")
                             .arg(QDir::toNativeSeparators(QFileInfo(book).absoluteFilePath()))
                       : QStringLiteral("orisande: nothing was restored: the lock of the book %1 "
                                        "cannot be taken")
                             .arg(QDir::toNativeSeparators(QFileInfo(book).absoluteFilePath()));
            return 3;
        }
    }
    const RestoreOutcome outcome = RestoreBackup(book, BackupFolder(folders.userDataFolder), choice,
                                                 QDateTime::currentDateTime());
    line = outcome.line;
    return outcome.exitCode;
}

} // namespace orisande
