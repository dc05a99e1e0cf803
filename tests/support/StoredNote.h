#pragma once

#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace orisande::test {

// The note stored in the book file for one section, read through a second
// connection; a null QVariant for NULL. The read waits for a lock the program
// holds for a moment (a note write, a backup's step), as another reader would.
inline QVariant StoredNote(const QString& bookPath, qint64 id)
{
    sqlite3* db = nullptr;
    QVariant note;
    if (sqlite3_open_v2(bookPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT note FROM tblMain WHERE ID = ?", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(statement, 1, id);
            if (sqlite3_step(statement) == SQLITE_ROW &&
                sqlite3_column_type(statement, 0) != SQLITE_NULL) {
                note = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return note;
}

} // namespace orisande::test
