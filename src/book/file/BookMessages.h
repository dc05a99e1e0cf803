#pragma once

#include <QString>

struct sqlite3;

namespace orisande {

// The reader's messages about a book that cannot be opened or read: in use by
// another program, damaged, or the engine's own words.

// "The book "<path>" cannot be opened: <reason>"
QString CannotOpenBookMessage(const QString& path, const QString& reason);
// The message for an open that failed with this SQLite result code.
QString OpenFailureMessage(const QString& path, sqlite3* db, int resultCode);
// The message for a read that failed with this SQLite result code: in use by
// another program, damaged (with the hint to restore a backup), or the
// engine's words.
QString ReadFailureMessage(const QString& path, sqlite3* db, int resultCode,
                           const QString& backupFolder);
// The message for a damaged book: SQLite's words, the newest healthy backup
// and the command that restores it (backupFolder may be empty).
QString DamagedBookMessage(const QString& path, const QString& words, const QString& backupFolder);
// What a failed read says: for a damaged or busy book, the message that
// names it so; otherwise SQLite's own words.
QString ReadErrorText(const QString& path, sqlite3* db, int resultCode, const QString& words,
                      const QString& backupFolder);

} // namespace orisande
