#include "book/records/RecordRowReading.h"

#include "book/file/BookDatabase.h"
#include "book/file/BookSchema.h"
#include "book/records/RecordIds.h"
#include "book/sqlite/SqliteStatement.h"

#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

namespace orisande {
namespace {

SqliteStatement* rowStatement(BookDatabase& database, RowFields fields)
{
    SqliteStatement* statement = nullptr;
    if (fields == RowFields::All)
        statement = database.preparedStatement(
            QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain WHERE ID = ?1"));
    else if (fields == RowFields::Text)
        statement = database.preparedStatement(
            QStringLiteral("SELECT ID, page, roman, body FROM tblMain WHERE ID = ?1"));
    else if (database.hasNoteIndex())
        statement = database.preparedStatement(
            QStringLiteral("SELECT note FROM tblMain INDEXED BY %1 WHERE ID = ?1")
                .arg(NoteIndexName));
    if (fields == RowFields::Note && !statement)
        statement =
            database.preparedStatement(QStringLiteral("SELECT note FROM tblMain WHERE ID = ?1"));
    return statement;
}

} // namespace

bool ReadRecordRow(BookDatabase& database, qint64 id, RowFields fields, RecordRow& row,
                   QString& error)
{
    SqliteStatement* statement = rowStatement(database, fields);
    if (!statement) {
        error = database.lastReadFailure();
        return false;
    }
    statement->bind(1, id);
    const int rc = statement->step();
    if (rc == SQLITE_ROW) {
        for (int column = 0; column < statement->columnCount(); ++column)
            row.insert(statement->columnName(column).toLower(), statement->value(column));
    }
    statement->reset();
    if (rc == SQLITE_DONE) {
        error = QStringLiteral("Section %1 is no longer in the book \"%2\".")
                    .arg(id)
                    .arg(database.path());
        return false;
    }
    if (rc != SQLITE_ROW) {
        error = database.readFailure(rc);
        return false;
    }
    return true;
}

QHash<qint64, RecordRow> ReadRecordRun(BookDatabase& database, const RecordIds& ids, int first,
                                       int last)
{
    QHash<qint64, RecordRow> rows;
    const QString fields = QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain WHERE ");
    SqliteStatement* statement = nullptr;
    if (ids.isWholeTableInIdOrder()) {
        statement = database.preparedStatement(fields + QStringLiteral("ID BETWEEN ?1 AND ?2"));
        if (!statement)
            return rows;
        statement->bind(1, ids[first]);
        statement->bind(2, ids[last]);
    } else {
        int size = 1;
        while (size < last - first + 1)
            size *= 2;
        QString list = QStringLiteral("?1");
        for (int i = 2; i <= size; ++i)
            list += QStringLiteral(",?") + QString::number(i);
        statement = database.preparedStatement(fields + QStringLiteral("ID IN (") + list + u')');
        if (!statement)
            return rows;
        for (int i = 0; i < size; ++i)
            statement->bind(i + 1, ids[std::min(first + i, last)]);
    }
    QStringList names; // the fields' names as the rows hold them
    for (int column = 0; column < statement->columnCount(); ++column)
        names.append(statement->columnName(column).toLower());
    int rc = SQLITE_DONE;
    while ((rc = statement->step()) == SQLITE_ROW) {
        RecordRow row;
        row.reserve(names.size());
        for (int column = 0; column < names.size(); ++column)
            row.insert(names.at(column), statement->value(column));
        rows.insert(row.value(QStringLiteral("id")).toLongLong(), row);
    }
    statement->reset();
    if (rc != SQLITE_DONE)
        rows.clear();
    return rows;
}

} // namespace orisande
