/*
 * Opens a book file read-only and folds the rows of tblMain into one SHA-256 checksum, for a copy
 * after SQLite's own check of the file. Both entry points fill a BookFileCheck: openForCheck
 * prepares the connection, readBodies reads in batches, and failed sorts an SQLite result into
 * damage or error. The checksum is stored after the last batch, so one that is not empty means the
 * read reached the end of the table. The cancel flag is watched by SQLite itself while a statement
 * runs.
 */
#include "book/notes/BackupChecks.h"

#include "book/file/BookBusyWait.h"
#include "book/sqlite/SqliteConnection.h"
#include "book/sqlite/SqliteStatement.h"

#include <QCryptographicHash>
#include <QStringList>
#include <sqlite3.h>

namespace orisande {
namespace {

constexpr int RowsAtATime = 64;
constexpr int ProgressSteps = 1000;

// A result other than 0 makes SQLite interrupt the running statement. Its step then fails with a
// code that isDamage does not accept, so a cancelled check ends as an error and not as damage.
int stopWhenCancelled(void* cancel)
{
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

bool isDamage(int rc)
{
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// A read-only connection that gives up once cancel is set.
bool openForCheck(SqliteConnection& connection, const std::atomic<bool>& cancel,
                  BookFileCheck& check)
{
    if (!connection.isOpen()) {
        if (isDamage(connection.openResult()))
            check.damage = SqliteErrorText(connection.get());
        else
            check.error = SqliteErrorText(connection.get());
        return false;
    }
    sqlite3_busy_timeout(connection.get(), BookBusyTimeoutMs);
    // The connection keeps this pointer, so the flag must outlive it. The cast only fits SQLite's
    // void* parameter: the handler does nothing but load the flag.
    sqlite3_progress_handler(connection.get(), ProgressSteps, stopWhenCancelled,
                             const_cast<std::atomic<bool>*>(&cancel));
    return true;
}

// The length goes in before the bytes, so that "ab" then "c" hashes differently from "a" then
// "bc". A null has length -1 and an empty text 0, which keeps those two apart as well.
void addField(QCryptographicHash& hash, const SqliteStatement& row, int column)
{
    const QByteArray bytes =
        row.isNull(column) ? QByteArray() : row.value(column).toString().toUtf8();
    const qint64 size = row.isNull(column) ? -1 : bytes.size();
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
    hash.addData(bytes);
}

void failed(BookFileCheck& check, int rc, const SqliteStatement& statement)
{
    check.bodies.clear();
    if (isDamage(rc))
        check.damage = statement.error();
    else
        check.error = statement.error();
}

void readBodies(sqlite3* db, BookFileCheck& check)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    SqliteStatement rows(db, QStringLiteral("SELECT rowid, ID, page, roman, body FROM tblMain "
                                            "WHERE rowid > ?1 ORDER BY rowid LIMIT ?2"));
    if (!rows.isValid()) {
        check.error = rows.error();
        return;
    }
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
        rows.bind(1, last);
        rows.bind(2, qint64(RowsAtATime));
        int count = 0;
        int rc = SQLITE_DONE;
        while ((rc = rows.step()) == SQLITE_ROW) {
            ++count;
            last = rows.integer(0);
            for (int column = 1; column <= 4; ++column)
                addField(hash, rows, column);
        }
        rows.reset(); // the read ends here: a writer may commit before the next rows
        if (rc != SQLITE_DONE) {
            failed(check, rc, rows);
            return;
        }
        // A short batch is the last one: 130 rows come as 64, 64 and 2, while 128 rows need a
        // third, empty batch to end.
        if (count < RowsAtATime)
            break;
    }
    check.bodies = hash.result().toHex();
}

} // namespace

BookFileCheck ChecksumOfBodies(const QString& path, const std::atomic<bool>& cancel)
{
    BookFileCheck check;
    SqliteConnection connection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (openForCheck(connection, cancel, check))
        readBodies(connection.get(), check);
    return check;
}

BookFileCheck CheckBookCopy(const QString& path, const std::atomic<bool>& cancel)
{
    BookFileCheck check;
    SqliteConnection connection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (!openForCheck(connection, cancel, check))
        return check;
    {
        SqliteStatement quickCheck(connection.get(), QStringLiteral("PRAGMA quick_check(3)"));
        QStringList problems;
        // When the statement is not valid the loop is skipped, and SQLITE_ERROR leads into the
        // failure branch below.
        int rc = quickCheck.isValid() ? SQLITE_ROW : SQLITE_ERROR;
        while (quickCheck.isValid() && (rc = quickCheck.step()) == SQLITE_ROW)
            problems << quickCheck.value(0).toString().simplified();
        if (rc != SQLITE_DONE) {
            failed(check, isDamage(rc) ? rc : SQLITE_ERROR, quickCheck);
            if (check.error.isEmpty() && !check.damage)
                check.error = QStringLiteral("the copy could not be checked");
            return check;
        }
        // A sound file gives the single row "ok"; otherwise there are up to three rows of
        // problems.
        if (problems != QStringList{QStringLiteral("ok")}) {
            check.damage = problems.join(QStringLiteral("; "));
            return check;
        }
    }
    readBodies(connection.get(), check);
    return check;
}

} // namespace orisande
