#include "book/file/BookIndexes.h"

#include "book/file/BookBusyWait.h"
#include "book/file/BookSchema.h"
#include "book/sqlite/SqliteStatement.h"
#include "book/sqlite/SqliteTransaction.h"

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

void AddMissingBookIndexes(sqlite3* db)
{
    SqliteStatement present(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                               "'index' AND name IN (?1, ?2)"));
    if (!present.isValid())
        return;
    present.bind(1, NoteIndexName);
    present.bind(2, NotedRowsIndexName);
    if (present.step() != SQLITE_ROW || present.value(0).toInt() == CreateBookIndexSql.size())
        return;
    present.reset();
    sqlite3_busy_timeout(db, 0);
    {
        SqliteTransaction transaction(db, SqliteTransaction::Lock::Immediate);
        bool made = transaction.beginResult() == SQLITE_OK;
        for (const QString& index : CreateBookIndexSql) {
            if (made)
                made = SqliteExecute(db, index) == SQLITE_OK;
        }
        if (made)
            transaction.commit();
    }
    sqlite3_busy_handler(db, WaitForBookLock, nullptr);
}

} // namespace orisande
