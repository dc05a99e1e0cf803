#pragma once

#include <QString>

struct sqlite3;

namespace orisande {

// Whether the book has the index of tblMain with this name. The books this
// program writes have the indexes of BookSchema.h; a book made elsewhere is
// read as it is, without them: the program adds nothing to a book but notes.
bool HasBookIndex(sqlite3* db, const QString& name);

} // namespace orisande
