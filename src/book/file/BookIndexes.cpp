/*
 * Looks an index up in sqlite_master, matching the table name without regard to case but the index
 * name exactly; a failed query counts as no index.
 */
#include "book/file/BookIndexes.h"

#include "book/sqlite/SqliteStatement.h"

#include <sqlite3.h>

namespace orisande {

bool HasBookIndex(sqlite3* db, const QString& name)
{
    SqliteStatement index(db,
                          QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' "
                                         "AND name = ?1 AND tbl_name = 'tblMain' COLLATE NOCASE"));
    if (!index.isValid())
        return false;
    index.bind(1, name);
    return index.step() == SQLITE_ROW;
}

} // namespace orisande
