/*
 * Begins in the constructor and keeps in m_open whether a rollback is still owed. The connection
 * must outlive this object, whose destructor may use it.
 */
#include "book/sqlite/SqliteTransaction.h"

#include "book/sqlite/SqliteStatement.h"

#include <sqlite3.h>

namespace orisande {

SqliteTransaction::SqliteTransaction(sqlite3* db, Lock lock)
    : m_db(db),
      m_begin(SqliteExecute(db, lock == Lock::Immediate ? QStringLiteral("BEGIN IMMEDIATE")
                                                        : QStringLiteral("BEGIN"))),
      m_open(m_begin == SQLITE_OK)
{}

SqliteTransaction::~SqliteTransaction()
{
    if (m_open)
        SqliteExecute(m_db, QStringLiteral("ROLLBACK"));
}

int SqliteTransaction::commit()
{
    if (!m_open)
        return m_begin == SQLITE_OK ? SQLITE_MISUSE : m_begin;
    const int rc = SqliteExecute(m_db, QStringLiteral("COMMIT"));
    // After a failed COMMIT m_open stays true, so the caller can try again or leave the rollback
    // to the destructor.
    if (rc == SQLITE_OK)
        m_open = false;
    return rc;
}

} // namespace orisande
