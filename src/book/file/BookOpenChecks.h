#pragma once

#include <QString>
#include <optional>

struct sqlite3;

namespace orisande {

// The checks a book passes when it is opened, each giving the reader's
// message for what is wrong, or nothing when the book passes it.

// The file is a regular file that can be read and is an SQLite database by
// its header; made before SQLite opens it.
std::optional<QString> CheckBookHeader(const QString& path);
// The book holds tblMain with its five fields and no ID repeated.
std::optional<QString> CheckBookTable(const QString& path, sqlite3* db);

} // namespace orisande
