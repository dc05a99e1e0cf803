/*
 * Asks SQLite what is wrong with a book, either on a connection already open or by opening the
 * path read-only first. No value comes back for a sound book, but also when the question could not
 * be settled: the path is no file, the book is in use, or it fails to open for a reason other than
 * corruption.
 */
#include "book/file/BookDamage.h"

#include "book/file/BookBusyWait.h"
#include "book/sqlite/SqliteConnection.h"
#include "book/sqlite/SqliteStatement.h"

#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>

namespace orisande {

std::optional<QString> BookDamage(sqlite3* db)
{
    // quick_check names up to this many problems, one a row.
    SqliteStatement check(db, QStringLiteral("PRAGMA quick_check(3)"));
    if (!check.isValid())
        return check.error();
    QStringList problems;
    int rc = SQLITE_DONE;
    while ((rc = check.step()) == SQLITE_ROW)
        problems << check.value(0).toString().simplified();
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_errcode(db);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            return std::nullopt; // in use, not damaged
        problems << check.error();
    }
    // A sound file yields the single row "ok"; any other list is joined into one text.
    if (problems == QStringList{QStringLiteral("ok")})
        return std::nullopt;
    return problems.join(QStringLiteral("; "));
}

std::optional<QString> BookDamage(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    SqliteConnection book(path, SQLITE_OPEN_READONLY);
    std::optional<QString> damage;
    if (book.isOpen()) {
        sqlite3_busy_timeout(book.get(), BookBusyTimeoutMs);
        damage = BookDamage(book.get());
    } else if (book.openResult() == SQLITE_CORRUPT || book.openResult() == SQLITE_NOTADB) {
        // The words are fetched while the connection object still exists, since its handle holds
        // them.
        damage = SqliteErrorText(book.get());
    }
    return damage;
}

} // namespace orisande
