/*
 * Writes a new book file from a list of rows, replacing whatever lay at the path. The old file is
 * removed before anything is written, so a failure leaves no book there, neither old nor new.
 * Table, rows and indexes go into one transaction, and an empty string means that it was
 * committed.
 */
#include "book/file/BookWriter.h"

#include "book/file/BookSchema.h"
#include "book/sqlite/SqliteConnection.h"
#include "book/sqlite/SqliteStatement.h"
#include "book/sqlite/SqliteTransaction.h"

#include <QFile>
#include <sqlite3.h>

namespace orisande {
namespace {

// Creates the table, fills it and adds its indexes; an empty string, or what
// went wrong.
QString fillBook(sqlite3* db, const QVector<BookRow>& rows)
{
    // Every early return below leaves without the commit, and the transaction rolls back as it
    // goes.
    SqliteTransaction transaction(db, SqliteTransaction::Lock::Deferred);
    if (transaction.beginResult() != SQLITE_OK ||
        SqliteExecute(db, CreateBookTableSql) != SQLITE_OK)
        return SqliteErrorText(db);
    {
        SqliteStatement insert(
            db,
            QStringLiteral("INSERT INTO tblMain (ID, page, roman, body, note) VALUES (?,?,?,?,?)"));
        if (!insert.isValid())
            return insert.error();
        for (const BookRow& row : rows) {
            insert.bind(1, row.id);
            insert.bind(2, row.page);
            insert.bind(3, row.roman);
            insert.bind(4, row.body);
            insert.bind(5, row.note);
            // A repeated ID breaks the primary key and fails here, which ends the whole write.
            if (insert.step() != SQLITE_DONE)
                return insert.error();
            // SQLite refuses new values for a statement that has been stepped until it is reset.
            insert.reset();
        }
    }
    // Built after the rows are in, so the inserts have no indexes to keep up.
    for (const QString& index : CreateBookIndexSql) {
        if (SqliteExecute(db, index) != SQLITE_OK)
            return SqliteErrorText(db);
    }
    if (transaction.commit() != SQLITE_OK)
        return SqliteErrorText(db);
    return {};
}

} // namespace

QString WriteBook(const QString& path, const QVector<BookRow>& rows)
{
    // A journal left by an earlier book at this path would be rolled back
    // into the new file.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    SqliteConnection book(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // A failed open can still leave a handle that holds the reason; without one, only the general
    // text remains.
    if (!book.isOpen())
        return book.get() ? SqliteErrorText(book.get()) : QStringLiteral("cannot create the file");
    const QString error = fillBook(book.get(), rows);
    // Closed first, so that the file is not removed under an open connection.
    book.close();
    if (!error.isEmpty())
        QFile::remove(path);
    return error;
}

} // namespace orisande
