#pragma once

// Small books built in code for the book tests.

#include "book/file/BookDatabase.h"
#include "book/file/BookWriter.h"
#include "support/FileContents.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>

namespace orisande::test {

inline QString FixtureRoman(int n)
{
    static const int values[] = {100, 90, 50, 40, 10, 9, 5, 4, 1};
    static const char* const symbols[] = {"C", "XC", "L", "XL", "X", "IX", "V", "IV", "I"};
    QString result;
    for (int i = 0; i < 9; ++i) {
        while (n >= values[i]) {
            result += QLatin1String(symbols[i]);
            n -= values[i];
        }
    }
    return result;
}

// Rows 1..pages.size(): numeral as in the book, the page given, a body that
// names its section ("Section 3 text.") and no note.
inline QVector<BookRow> RowsOnPages(const QList<int>& pages)
{
    QVector<BookRow> rows;
    for (int i = 0; i < pages.size(); ++i) {
        const int id = i + 1;
        rows.append({id, pages[i], FixtureRoman(id), QStringLiteral("Section %1 text.").arg(id),
                     QVariant()});
    }
    return rows;
}

// Runs SQL statements on a new SQLite file (for books of unusual shape).
inline QString WriteRawDatabase(const QString& path, const QStringList& statements)
{
    QFile::remove(path);
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    for (const QString& sql : statements) {
        if (!error.isEmpty())
            break;
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            error = QString::fromUtf8(message);
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

// A column of tblMain read through a connection of its own, in ID order:
// what another program would see in the file.
inline QVariantList ColumnInFile(const QString& path, const QString& column)
{
    QVariantList values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql =
            QStringLiteral("SELECT %1 FROM tblMain ORDER BY ID").arg(column).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                if (sqlite3_column_type(statement, 0) == SQLITE_NULL)
                    values.append(QVariant());
                else if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER)
                    values.append(qint64(sqlite3_column_int64(statement, 0)));
                else
                    values.append(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return values;
}

// Writes the rows to `name` in the folder and opens the book.
inline std::unique_ptr<BookDatabase>
OpenFixture(const QTemporaryDir& dir, const QString& name, const QVector<BookRow>& rows,
            BookOpenMode mode = BookOpenMode::ReadWriteIfPossible)
{
    const QString path = dir.filePath(name);
    const QString written = WriteBook(path, rows);
    if (!written.isEmpty()) {
        qWarning("WriteBook failed: %s", qPrintable(written));
        return nullptr;
    }
    BookOpenResult opened = BookDatabase::open(path, mode);
    if (!opened.database)
        qWarning("open failed: %s", qPrintable(opened.error));
    return std::move(opened.database);
}

} // namespace orisande::test
