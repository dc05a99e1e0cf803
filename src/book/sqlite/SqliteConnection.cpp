#include "book/sqlite/SqliteConnection.h"

#include <QFile>
#include <sqlite3.h>
#include <utility>

namespace orisande {

SqliteConnection::SqliteConnection(const QString& path, int flags)
    : m_open(sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr))
{}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_open(other.m_open)
{}

// A statement still open keeps the connection until it is finalized, rather
// than leaving it open for good.
SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(m_db);
}

int SqliteConnection::close()
{
    const int rc = sqlite3_close(m_db);
    m_db = nullptr;
    return rc;
}

} // namespace orisande
