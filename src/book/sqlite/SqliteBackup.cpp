/*
 * Copies a database page by page into a destination connection that it owns. The constructor opens
 * that file and the backup handle, the caller repeats step() until Done or Failed, and fail()
 * keeps the first cause as text. The handle is finished before the destination closes, since it
 * works through that connection.
 */
#include "book/sqlite/SqliteBackup.h"

#include "book/sqlite/SqliteConnection.h"
#include "book/sqlite/SqliteStatement.h"

#include <sqlite3.h>

namespace orisande {

SqliteBackup::SqliteBackup(sqlite3* source, const QString& destination, Flush flush)
    : m_source(source),
      m_destination(std::make_unique<SqliteConnection>(
          destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX))
{
    if (!m_destination->isOpen()) {
        fail(SqliteErrorText(m_destination->get()));
        return;
    }
    // Set before the copy begins, so that no step waits for the disk.
    if (flush == Flush::LeftToTheCaller)
        SqliteExecute(m_destination->get(), QStringLiteral("PRAGMA synchronous = OFF"));
    m_backup = sqlite3_backup_init(m_destination->get(), "main", m_source, "main");
    if (!m_backup)
        fail(SqliteErrorText(m_destination->get()));
}

SqliteBackup::~SqliteBackup()
{
    if (m_backup)
        sqlite3_backup_finish(m_backup);
}

SqliteBackup::Step SqliteBackup::step(int pages)
{
    // Without a handle the copy has ended, and the error text tells how, so further steps repeat
    // the last answer.
    if (!m_backup)
        return m_error.isEmpty() ? Step::Done : Step::Failed;
    const int rc = sqlite3_backup_step(m_backup, pages);
    m_pageCount = sqlite3_backup_pagecount(m_backup);
    m_remaining = sqlite3_backup_remaining(m_backup);
    if (rc == SQLITE_OK)
        return Step::More;
    // The handle stays open, so a later step carries on.
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return Step::Busy;
    const int finished = sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    if (rc != SQLITE_DONE) {
        fail(QString::fromUtf8(sqlite3_errstr(rc)));
        return Step::Failed;
    }
    if (finished != SQLITE_OK) {
        fail(SqliteErrorText(m_destination->get()));
        return Step::Failed;
    }
    // Closed here because the destructor could not report an error.
    if (m_destination->close() != SQLITE_OK) {
        fail(QStringLiteral("the copy could not be closed"));
        return Step::Failed;
    }
    return Step::Done;
}

int SqliteBackup::pageCount() const
{
    return m_pageCount;
}

int SqliteBackup::remaining() const
{
    return m_remaining;
}

void SqliteBackup::fail(const QString& error)
{
    // The text must not be empty: step() would take that for Done.
    m_error = error.isEmpty() ? QStringLiteral("the copy could not be made") : error;
    if (m_backup) {
        sqlite3_backup_finish(m_backup);
        m_backup = nullptr;
    }
}

} // namespace orisande
