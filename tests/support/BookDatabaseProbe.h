#pragma once

#include "book/file/BookDatabase.h"

struct sqlite3;

namespace orisande {

// What the book's tests look at below its own operations: the connection
// itself, to see that no transaction is left open.
struct BookDatabaseProbe
{
    static sqlite3* handle(const BookDatabase& book) { return book.m_db; }
};

} // namespace orisande
