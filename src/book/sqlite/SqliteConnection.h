#pragma once

#include <QString>

struct sqlite3;

namespace orisande {

// One SQLite connection, closed when it goes out of scope; a move hands it
// to a new owner.
class SqliteConnection final
{
public:
    // Opens the file with these sqlite3_open_v2 flags; openResult() says how
    // it went and SqliteErrorText(get()) why it failed.
    SqliteConnection(const QString& path, int flags);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    // The connection passes to a new owner; other is left closed.
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&&) = delete;

    // SQLITE_OK, or the error code of the open.
    int openResult() const { return m_open; }
    bool isOpen() const { return m_open == 0; }
    // The handle, which after a failed open may still hold the error message
    // (or be null when SQLite had no memory for it).
    sqlite3* get() const { return m_db; }
    // Closes it now: SQLITE_OK, or the error code (a copy not wholly written).
    int close();

private:
    sqlite3* m_db = nullptr;
    int m_open;
};

} // namespace orisande
