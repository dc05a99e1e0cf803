#pragma once

#include <QString>
#include <optional>

struct sqlite3;

namespace orisande {

// The message for a damaged book: SQLite's words and where to find the
// backup to restore (backupFolder may be empty).
QString DamagedBookMessage(const QString& path, const QString& words, const QString& backupFolder);
// Runs PRAGMA quick_check on the book: SQLite's words about the damage, or
// nothing when the file is sound. (The check reads the whole file, so it is
// made only when reading has already failed.)
std::optional<QString> BookDamage(sqlite3* db);
std::optional<QString> BookDamage(const QString& path);

} // namespace orisande
