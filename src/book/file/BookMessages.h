#pragma once

#include <QString>
#include <functional>

struct sqlite3;

namespace orisande {

// The reader's messages about a book that cannot be opened or read: in use by
// another program, damaged, or the engine's own words.

// The sentence that names the newest healthy backup of a damaged book and the
// command that restores it, made when the message is (the backups are kept
// by the notes' layer above, which hands it in: NewestHealthyBackupAdviceIn).
// Without it, the message gives the general advice.
using RestoreAdvice = std::function<QString()>;

// "The book "<path>" cannot be opened: <reason>"
QString CannotOpenBookMessage(const QString& path, const QString& reason);
// The message for an open that failed with this SQLite result code.
QString OpenFailureMessage(const QString& path, sqlite3* db, int resultCode);
// The message for a read that failed with this SQLite result code: in use by
// another program, damaged (with the hint to restore a backup), or the
// engine's words.
QString ReadFailureMessage(const QString& path, sqlite3* db, int resultCode,
                           const RestoreAdvice& restoreAdvice);
// The message for a damaged book: SQLite's words, the newest healthy backup
// and the command that restores it (restoreAdvice may be empty).
QString DamagedBookMessage(const QString& path, const QString& words,
                           const RestoreAdvice& restoreAdvice);
// What a failed read says: for a damaged or busy book, the message that
// names it so; otherwise SQLite's own words.
QString ReadErrorText(const QString& path, sqlite3* db, int resultCode, const QString& words,
                      const RestoreAdvice& restoreAdvice);

} // namespace orisande
