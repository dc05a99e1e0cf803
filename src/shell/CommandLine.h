#pragma once

#include "shell/StartupOptions.h"

#include <QString>
#include <QStringList>

namespace orisande {

enum class CommandLineAction
{
    Run,           // no arguments: open the book
    Print,         // --version or --help: print line, end with exitCode
    BackupNotes,   // --backup-notes FILE: write the notes to file, without a window
    RestoreBackup, // --restore-backup [FILE|YYYY-MM-DD]: put a backup in the book's place
    Refuse         // anything else: print line to the error output, end with exitCode
};

struct CommandLineOutcome
{
    CommandLineAction action = CommandLineAction::Run;
    QString line;
    int exitCode = 0;
    QString file;           // for BackupNotes; for RestoreBackup the backup (empty: the newest)
    StartupOptions options; // for Run
};

// The program takes no arguments beyond --version and --help (each prints one
// line and ends without a window), --backup-notes FILE and --restore-backup
// [FILE|YYYY-MM-DD], besides the
// start-up options of a run (--report-first-page, --open-feast-wizard).
// arguments excludes the program's name.
CommandLineOutcome ReadCommandLine(const QStringList& arguments);

// The exit codes of the command line.
namespace CommandLineExit {
inline constexpr int Written = 0;
inline constexpr int BookUnreadable = 1;
inline constexpr int UsageError = 2;
inline constexpr int TargetNotWritable = 3;
} // namespace CommandLineExit

// Writes every note of the book the program would open to file (UTF-8, CR LF
// line breaks, one block per section in book order; "-" is the standard
// output, see WriteBackupTarget), without a window and without changing the
// book, which may be open in another copy of the program. line gets the one
// line to print on the standard error output; the result is the exit code.
int BackUpNotes(const QString& file, QString& line);

// Puts the chosen backup (empty: the newest healthy one) in the place of the
// book the program would open (the reader's own place when that one cannot
// be written), without a window, unless a copy of the program has the book
// open. line gets the one line to print; the result is the exit code: 0
// restored, 1 no backup could be read, 3 the book could not be written.
int RestoreBackupOfBook(const QString& choice, QString& line);

} // namespace orisande
