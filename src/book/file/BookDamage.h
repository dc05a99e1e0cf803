#pragma once

#include <QString>
#include <optional>

struct sqlite3;

namespace orisande {

// Runs PRAGMA quick_check on the book: SQLite's words about the damage, or
// nothing when the file is sound. (The check reads the whole file, so it is
// made only when reading has already failed.)
std::optional<QString> BookDamage(sqlite3* db);
std::optional<QString> BookDamage(const QString& path);

} // namespace orisande
