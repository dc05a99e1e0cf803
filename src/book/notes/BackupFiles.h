#pragma once

#include "book/file/BookMessages.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

namespace orisande {

// The reader's backups of the book, in the folder "backups" of the reader's
// data folder: one verified full copy of the book (the one before it is kept
// too), and a snapshot of the notes for every day notes were written. The
// dated full copies that earlier versions made each day are full copies as
// well, until they grow old beside a newer one.
enum class BackupKind
{
    FullCopy,     // Veldrona-full-YYYY-MM-DD-HHmmss.mdb, with its record (.sum) beside it
    DatedCopy,    // Veldrona-YYYY-MM-DD.mdb, made by earlier versions
    NotesSnapshot // Veldrona-notes-YYYY-MM-DD.txt
};

struct BackupFile
{
    QString path;
    BackupKind kind = BackupKind::FullCopy;
    QDateTime made;    // when it was made (a dated copy: when it was last written)
    QDate day;         // the day in its name
    QByteArray bodies; // the checksum of the bodies it holds or belongs to; empty when unknown
};

// Snapshots older than this many days go.
inline constexpr int KeptSnapshotDays = 60;
// Verified full copies kept: the newest and the one before it.
inline constexpr int KeptFullCopies = 2;

QString BackupFolder(const QString& userDataFolder);
// "Veldrona-YYYY-MM-DD.mdb"
QString BackupFileName(const QDate& day);
QString FullCopyFileName(const QDateTime& made);
QString NotesSnapshotFileName(const QDate& day);
// The record beside a full copy.
QString FullCopyRecordPath(const QString& fullCopy);

// The backups in the folder that are healthy as far as can be told without
// reading a full copy whole (a snapshot's checksum; a full copy's record and
// size; a dated copy's header), by the time each was made, oldest first.
QVector<BackupFile> HealthyBackups(const QString& folder);
// The healthy full copies (and dated copies) alone, newest first.
QVector<BackupFile> HealthyFullCopies(const QString& folder);
// The backup a restore would use: the newest healthy one (a snapshot only
// while a full copy is there to rebuild the book from).
std::optional<BackupFile> NewestHealthyBackup(const QString& folder);
// What names it on the restore command line: the day of a snapshot or dated
// copy, the file name of a full copy.
QString RestoreArgument(const BackupFile& backup);
// The word as a POSIX shell reads it back: itself when plain, else quoted.
QString QuotedForShell(const QString& word);
// "orisande --restore-backup ARGUMENT"
QString RestoreCommand(const BackupFile& backup);

// The words that send the reader to the newest healthy backup in the folder:
// its name and the command that restores it.
QString NewestHealthyBackupAdvice(const QString& folder);
// The same as the book's messages take it: looked up when a message is made.
RestoreAdvice NewestHealthyBackupAdviceIn(const QString& folder);

// Removes the backups that are no longer needed: snapshots made more than
// KeptSnapshotDays before now, healthy full copies beyond the newest
// KeptFullCopies, and dated copies that old once a verified full copy is
// there. The backup just made always stays, whatever the clock says, and
// nothing unhealthy counts towards what is kept.
void RotateBackups(const QString& folder, const QDateTime& now, const QString& justMade);

} // namespace orisande
