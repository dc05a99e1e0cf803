#pragma once

struct sqlite3;

namespace orisande {

// A transaction on one connection, rolled back when it goes out of scope
// without a commit that succeeded.
class SqliteTransaction final
{
public:
    enum class Lock
    {
        Deferred, // BEGIN: the first read or write takes the lock
        Immediate // BEGIN IMMEDIATE: the write lock at once
    };

    SqliteTransaction(sqlite3* db, Lock lock);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // SQLITE_OK when the transaction began, else the error code.
    int beginResult() const { return m_begin; }
    // SQLITE_OK when everything is committed, else the error code.
    int commit();

private:
    sqlite3* m_db;
    int m_begin;
    bool m_open;
};

} // namespace orisande
