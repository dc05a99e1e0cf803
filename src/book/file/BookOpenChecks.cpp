#include "book/file/BookOpenChecks.h"

#include "book/file/BookMessages.h"
#include "book/sqlite/SqliteStatement.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>

namespace orisande {
namespace {

const QStringList RequiredFields = {QStringLiteral("ID"), QStringLiteral("page"),
                                    QStringLiteral("roman"), QStringLiteral("body"),
                                    QStringLiteral("note")};

// Every move finds its row by ID, so a repeated ID would send the reader back
// to the first row that has it.
std::optional<QString> checkUniqueIds(const QString& path, sqlite3* db)
{
    SqliteStatement repeated(db, QStringLiteral("SELECT ID FROM tblMain WHERE ID IS NOT NULL "
                                                "GROUP BY ID HAVING COUNT(*) > 1 ORDER BY ID "
                                                "LIMIT 1"));
    if (!repeated.isValid())
        return OpenFailureMessage(path, db, sqlite3_errcode(db));
    const int rc = repeated.step();
    if (rc == SQLITE_ROW)
        return CannotOpenBookMessage(
            path, QStringLiteral("the table tblMain holds the ID %1 more than once.")
                      .arg(repeated.value(0).toString()));
    if (rc != SQLITE_DONE)
        return OpenFailureMessage(path, db, rc);
    return std::nullopt;
}

} // namespace

// SQLite is not allowed near a file until its 16-byte header says it is a
// database, so no other kind of file can be taken for an empty database.
std::optional<QString> CheckBookHeader(const QString& path)
{
    // Opening a named pipe or a device for reading can wait for ever.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return CannotOpenBookMessage(path, QStringLiteral("it is not a regular file."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpenBookMessage(path,
                                     QStringLiteral("the file does not exist or cannot be read."));
    const QByteArray magic("SQLite format 3\0", 16);
    if (file.read(16) != magic)
        return CannotOpenBookMessage(path, QStringLiteral("it is not an SQLite database."));
    return std::nullopt;
}

std::optional<QString> CheckBookTable(const QString& path, sqlite3* db)
{
    SqliteStatement table(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                             "AND name = 'tblMain' COLLATE NOCASE"));
    if (!table.isValid())
        return OpenFailureMessage(path, db, sqlite3_errcode(db));
    const int rc = table.step();
    if (rc == SQLITE_DONE)
        return CannotOpenBookMessage(path, QStringLiteral("it has no table tblMain."));
    if (rc != SQLITE_ROW)
        return OpenFailureMessage(path, db, rc);

    SqliteStatement columns(db, QStringLiteral("PRAGMA table_info(tblMain)"));
    if (!columns.isValid())
        return OpenFailureMessage(path, db, sqlite3_errcode(db));
    QStringList present;
    QStringList keyFields; // the fields of the primary key
    int step = SQLITE_DONE;
    while ((step = columns.step()) == SQLITE_ROW) {
        present.append(columns.value(1).toString());
        if (columns.value(5).toInt() > 0)
            keyFields.append(present.last());
    }
    if (step != SQLITE_DONE)
        return OpenFailureMessage(path, db, step);

    QStringList missing;
    for (const QString& field : RequiredFields) {
        if (!present.contains(field, Qt::CaseInsensitive))
            missing.append(field);
    }
    if (missing.size() == 1)
        return CannotOpenBookMessage(
            path, QStringLiteral("the table tblMain has no field %1.").arg(missing.first()));
    if (!missing.isEmpty()) {
        const QString last = missing.takeLast();
        return CannotOpenBookMessage(path,
                                     QStringLiteral("the table tblMain has no fields %1 and %2.")
                                         .arg(missing.join(QStringLiteral(", ")), last));
    }
    // A primary key of ID alone keeps every ID once (the books this program
    // writes have it); only other books need the look through every ID.
    if (keyFields.size() == 1 &&
        keyFields.first().compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return checkUniqueIds(path, db);
}

} // namespace orisande
