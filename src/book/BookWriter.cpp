/*
 * Builds a new book file from a list of rows, replacing what was at the path. Table, rows and
 * indexes go into one transaction, and the first error text stops the steps after it. The result
 * is that text, or empty on success; after an error the unfinished file is deleted.
 */
#include "book/BookSchema.h"
#include "book/SampleBook.h"

#include <QFile>
#include <sqlite3.h>

namespace orisande {
namespace {

QString lastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Parameters count from 1. Null becomes SQL NULL, a string becomes UTF-8 text, and other values
// are stored as 64-bit integers.
void bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull()) {
        sqlite3_bind_null(statement, index);
    } else if (value.typeId() == QMetaType::QString) {
        const QByteArray utf8 = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, because utf8 is gone when this block
        // ends.
        sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int64(statement, index, value.toLongLong());
    }
}

} // namespace

QString WriteBook(const QString& path, const QVector<BookRow>& rows)
{
    // A journal left by an earlier book at this path would be rolled back
    // into the new file.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString error = db ? lastError(db) : QStringLiteral("cannot create the file");
        sqlite3_close(db);
        return error;
    }
    QString error;
    const QByteArray create = CreateBookTableSql.toUtf8();
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "INSERT INTO tblMain (ID, page, roman, body, note) VALUES (?,?,?,?,?)",
                           -1, &insert, nullptr) != SQLITE_OK) {
        error = lastError(db);
    }
    for (const BookRow& row : rows) {
        // Tested before the binds: after a failed prepare, insert is null.
        if (!error.isEmpty())
            break;
        sqlite3_bind_int64(insert, 1, row.id);
        bindValue(insert, 2, row.page);
        bindValue(insert, 3, row.roman);
        bindValue(insert, 4, row.body);
        bindValue(insert, 5, row.note);
        // A repeated ID breaks the primary key and fails here, which gives up the whole book.
        if (sqlite3_step(insert) != SQLITE_DONE)
            error = lastError(db);
        sqlite3_reset(insert);
    }
    // An unfinalized statement would keep sqlite3_close from closing the file; finalizing null
    // does nothing.
    sqlite3_finalize(insert);
    for (const QString& index : CreateBookIndexSql) {
        if (error.isEmpty() &&
            sqlite3_exec(db, index.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            error = lastError(db);
    }
    if (error.isEmpty() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        error = lastError(db);
    // Closing rolls back a transaction left open by an error, and comes before the removal because
    // Windows may refuse to delete an open file.
    sqlite3_close(db);
    if (!error.isEmpty())
        QFile::remove(path);
    return error;
}

} // namespace orisande
