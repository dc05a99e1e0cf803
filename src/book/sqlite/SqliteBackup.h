#pragma once

#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_backup;

namespace orisande {

class SqliteConnection;

// A copy of one SQLite database into a new file through SQLite's online
// backup API, made in steps of a few pages. The source connection stays its
// owner's; writes made through it between steps reach the copy as well,
// while a write by any other connection makes the copy start again at the
// next step.
class SqliteBackup final
{
public:
    enum class Step
    {
        More,  // pages remain: step again
        Done,  // the copy is whole, finished and closed
        Busy,  // another program holds the source: step again later
        Failed // error() says why; the copy is abandoned
    };

    enum class Flush
    {
        AtTheEnd,       // the last step flushes the copy to the disk
        LeftToTheCaller // the last step leaves that to the caller (SyncFile), to do elsewhere
    };

    // Opens (or makes) the destination file; the copy starts at the first step.
    SqliteBackup(sqlite3* source, const QString& destination, Flush flush = Flush::AtTheEnd);
    ~SqliteBackup();
    SqliteBackup(const SqliteBackup&) = delete;
    SqliteBackup& operator=(const SqliteBackup&) = delete;

    // Copies up to pages pages (-1: all that remain).
    Step step(int pages);
    const QString& error() const { return m_error; }
    // Pages of the source, and those still to copy, as of the last step.
    int pageCount() const;
    int remaining() const;

private:
    void fail(const QString& error);

    sqlite3* m_source;
    std::unique_ptr<SqliteConnection> m_destination;
    sqlite3_backup* m_backup = nullptr;
    QString m_error;
    int m_pageCount = 0;
    int m_remaining = 0;
};

} // namespace orisande
