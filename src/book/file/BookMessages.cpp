/*
 * Turns a failed open or read into one message for the reader, chosen by the SQLite result code.
 * Busy and locked codes give the in-use text, corrupt and not-a-database codes a damage text, and
 * other codes SQLite's own words. Only the read side adds advice on restoring a backup. The words
 * are asked of db when the message is made, so make it before db is used for anything else.
 */
#include "book/file/BookMessages.h"

#include "book/sqlite/SqliteStatement.h"

#include <QDir>
#include <sqlite3.h>

namespace orisande {
namespace {

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString inUse(const QString& path)
{
    return QStringLiteral("The book \"%1\" is in use by another program and cannot be read. "
                          "Close that program and try again.")
        .arg(shownPath(path));
}

} // namespace

// The reason ends the message as it stands, so the caller supplies its full stop. Both arguments
// go in at one pass: a "%2" inside the path stays as it is.
QString CannotOpenBookMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("The book \"%1\" cannot be opened: %2").arg(shownPath(path), reason);
}

QString OpenFailureMessage(const QString& path, sqlite3* db, int resultCode)
{
    if (resultCode == SQLITE_BUSY || resultCode == SQLITE_LOCKED)
        return inUse(path);
    if (resultCode == SQLITE_NOTADB || resultCode == SQLITE_CORRUPT)
        return CannotOpenBookMessage(
            path, QStringLiteral("the file is damaged (%1).").arg(SqliteErrorText(db)));
    return CannotOpenBookMessage(path, SqliteErrorText(db) + QLatin1Char('.'));
}

QString ReadFailureMessage(const QString& path, sqlite3* db, int resultCode,
                           const RestoreAdvice& restoreAdvice)
{
    if (resultCode == SQLITE_BUSY || resultCode == SQLITE_LOCKED)
        return inUse(path);
    if (resultCode == SQLITE_CORRUPT || resultCode == SQLITE_NOTADB)
        return DamagedBookMessage(path, SqliteErrorText(db), restoreAdvice);
    return QStringLiteral("The book \"%1\" cannot be read: %2.")
        .arg(shownPath(path), SqliteErrorText(db));
}

QString DamagedBookMessage(const QString& path, const QString& words,
                           const RestoreAdvice& restoreAdvice)
{
    QString text = QStringLiteral("The book \"%1\" is damaged: %2").arg(shownPath(path), words);
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    text += QStringLiteral("\r\n\r\n");
    // An empty std::function tests false here; calling one would throw.
    if (restoreAdvice)
        return text + restoreAdvice();
    return text + QStringLiteral("Restore your newest backup of it: close Orisande and run: "
                                 "orisande --restore-backup");
}

// Only the four codes below make use of db; for the rest, words comes back unchanged and without
// the path.
QString ReadErrorText(const QString& path, sqlite3* db, int resultCode, const QString& words,
                      const RestoreAdvice& restoreAdvice)
{
    if (resultCode == SQLITE_CORRUPT || resultCode == SQLITE_NOTADB || resultCode == SQLITE_BUSY ||
        resultCode == SQLITE_LOCKED)
        return ReadFailureMessage(path, db, resultCode, restoreAdvice);
    return words;
}

} // namespace orisande
