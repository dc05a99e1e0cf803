#pragma once

#include "book/file/BookDatabase.h"
#include "book/records/RecordSet.h"
#include "shell/ui/frmMain.h"
#include "support/ScriptedDialogs.h"
#include "support/StoredNote.h"

#include <QList>
#include <QString>
#include <QTest>
#include <sqlite3.h>

namespace orisande::test {

using IdList = QList<qint64>;

inline qint64 CurrentId(frmMain* window)
{
    return window->datMain().field(QStringLiteral("ID")).toLongLong();
}

// The rows of the main window's record source, read by a record set of their own.
inline IdList RowsOf(frmMain* window)
{
    RecordSet rows(window->database());
    rows.setRecordSource(window->datMain().recordSource());
    IdList ids;
    if (!rows.Refresh())
        return ids;
    for (; !rows.EOF(); rows.MoveNext())
        ids << rows.field(QStringLiteral("ID")).toLongLong();
    return ids;
}

// Makes a section current the way the bookmarks do.
inline bool GoToSection(frmMain* window, qint64 id)
{
    return window->datMain().FindFirst(QStringLiteral("ID = ") + QString::number(id)) &&
           CurrentId(window) == id;
}

inline bool SameMessage(const MessageCall& call, const QString& text, const QString& title,
                        MessageIcon icon)
{
    return call.text == text && call.title == title && call.icon == icon &&
           call.buttons == MessageButtons::Ok;
}

// Runs one statement on the book file through a second connection.
inline QString ExecuteOnBook(const QString& bookPath, const char* sql)
{
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open_v2(bookPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        error = QStringLiteral("cannot open the book");
    } else {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK)
            error = QString::fromUtf8(message);
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

} // namespace orisande::test
