#include "book/sqlite/SqliteConnection.h"

#include <QFile>
#include <sqlite3.h>

namespace orisande {

SqliteConnection::SqliteConnection(const QString& path, int flags)
    : m_open(sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr))
{}

SqliteConnection::~SqliteConnection()
{
    close();
}

sqlite3* SqliteConnection::release()
{
    sqlite3* db = m_db;
    m_db = nullptr;
    return db;
}

int SqliteConnection::close()
{
    const int rc = sqlite3_close(m_db);
    m_db = nullptr;
    return rc;
}

} // namespace orisande
