#pragma once

#include <QString>

struct sqlite3;

namespace orisande {

// Whether the book has the index of tblMain with this name.
bool HasBookIndex(sqlite3* db, const QString& name);
// A book made elsewhere gets the indexes of the books this program writes
// (BookSchema.h), so that its IDs and notes are read without its bodies. It
// is the one change the program makes to a book besides notes, and a book
// that cannot take it at once (another program is writing) opens without it.
void AddMissingBookIndexes(sqlite3* db);

} // namespace orisande
