#pragma once

#include <QDateTime>
#include <QString>

namespace orisande {

struct RestoreOutcome
{
    // 0 restored; 1 no healthy backup could be read; 3 the book could not be written.
    int exitCode = 0;
    QString line; // what was done, or why not: one line for the reader
};

// Puts a backup in the place of the book at bookPath (which need not exist).
// choice names the backup: empty for the newest healthy one, a day
// (YYYY-MM-DD) for that day's notes snapshot (or dated copy), or a file. The
// book is rebuilt beside its place from a verified full copy and, for a
// snapshot, that day's notes, and checked; then the book as it was is set
// aside as "Veldrona.before-restore-<time>.mdb" together with its journal
// (so a journal left by a crash is never rolled into the restored book) and
// the rebuilt one takes its name. The caller holds the book's lock.
RestoreOutcome RestoreBackup(const QString& bookPath, const QString& backupFolder,
                             const QString& choice, const QDateTime& now);

} // namespace orisande
