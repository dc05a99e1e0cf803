#include "book/records/RecordSourceIds.h"

#include "book/file/BookDatabase.h"
#include "book/file/BookSchema.h"
#include "book/index/SearchIndex.h"
#include "book/index/TrigramQuery.h"
#include "book/sqlite/SqliteIdArray.h"
#include "book/sqlite/SqliteStatement.h"

#include <limits>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace orisande {
namespace {

// A locked or damaged book is named as such; other errors (a bad record
// source) keep SQLite's own words.
QString engineError(const BookDatabase& database, int rc, const QString& words)
{
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB)
        return database.readFailure(rc);
    return words;
}

// The IDs of the whole book when they are row numbers running without a gap:
// counted and bounded instead of read one by one. No value when they do not
// run so (they are read then); false on an engine error.
std::optional<bool> readIdRun(BookDatabase& database, RecordIds& rows, QString& error)
{
    SqliteStatement* statement = database.preparedStatement(
        QStringLiteral("SELECT (SELECT count(*) FROM tblMain), (SELECT min(ID) FROM tblMain), "
                       "(SELECT max(ID) FROM tblMain)"));
    if (!statement)
        return std::nullopt;
    const int rc = statement->step();
    if (rc != SQLITE_ROW) {
        error = engineError(database, rc, statement->error());
        statement->reset();
        return false;
    }
    const qint64 count = sqlite3_column_int64(statement->get(), 0);
    const qint64 first = sqlite3_column_int64(statement->get(), 1);
    const qint64 last = sqlite3_column_int64(statement->get(), 2);
    statement->reset();
    if (count == 0) {
        rows = RecordIds({}, true);
        return true;
    }
    if (last < first || quint64(last) - quint64(first) != quint64(count - 1) ||
        count > std::numeric_limits<int>::max())
        return std::nullopt;
    rows = RecordIds::WholeTableRun(first, int(count));
    return true;
}

// The IDs of a paragraph query through the search index: the candidates it
// gives, each tested with the query's condition by the engine, in ID order
// (the order of the table, which a query without ORDER BY reads). No value
// when the index cannot narrow this source down; false on an engine error.
std::optional<bool> readQueryThroughIndex(BookDatabase& database, const QString& source,
                                          QVector<qint64>& ids, QString& error)
{
    if (!database.idIsRowNumber())
        return std::nullopt;
    const std::optional<QString> condition = ConditionOfBookQuery(source);
    if (!condition)
        return std::nullopt;
    SearchIndex& index = database.searchIndex();
    const std::optional<QString> match = index.matchFor(*condition);
    if (!match)
        return std::nullopt;
    const std::optional<QVector<qint64>> candidates =
        index.candidates(*match, std::numeric_limits<qint64>::min(), true, 0);
    if (!candidates)
        return std::nullopt;
    const QByteArray list = SqliteIdArray(*candidates);
    SqliteStatement statement =
        database.statement(QStringLiteral("SELECT ID FROM tblMain WHERE ID IN (SELECT value "
                                          "FROM json_each(?1)) AND (%1) ORDER BY ID")
                               .arg(*condition));
    if (!statement.isValid() || statement.hasTrailingStatement())
        return std::nullopt;
    sqlite3_bind_text(statement.get(), 1, list.constData(), int(list.size()), SQLITE_STATIC);
    int rc = SQLITE_DONE;
    while ((rc = statement.step()) == SQLITE_ROW)
        ids.append(statement.integer(0));
    if (rc != SQLITE_DONE) {
        ids.clear();
        error = engineError(database, rc, statement.error());
        return false;
    }
    return true;
}

} // namespace

bool IsWholeTableSource(const QString& source)
{
    return source.trimmed().compare(BookTableName, Qt::CaseInsensitive) == 0;
}

bool ReadRecordSourceIds(BookDatabase& database, const QString& source, RecordIds& rows,
                         QString& error)
{
    const bool wholeTable = IsWholeTableSource(source);
    if (wholeTable && database.idIsRowNumber()) {
        if (const std::optional<bool> read = readIdRun(database, rows, error))
            return *read;
    }
    QVector<qint64> ids;
    if (!wholeTable) {
        if (const std::optional<bool> read = readQueryThroughIndex(database, source, ids, error)) {
            if (*read)
                rows = RecordIds(std::move(ids), false);
            return *read;
        }
    }
    SqliteStatement statement = database.statement(
        wholeTable ? QStringLiteral("SELECT ID FROM tblMain ORDER BY ID") : source);
    if (!statement.isValid()) {
        error = engineError(database, statement.failure(), statement.error());
        return false;
    }
    if (statement.hasTrailingStatement() || !statement.isReadOnly()) {
        error = QStringLiteral("The record source must be one SELECT statement over tblMain.");
        return false;
    }
    int idColumn = -1;
    for (int column = 0; column < statement.columnCount(); ++column) {
        if (statement.columnName(column).compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0) {
            idColumn = column;
            break;
        }
    }
    if (idColumn < 0) {
        error = QStringLiteral("The record source does not return the field ID.");
        return false;
    }
    int rc = SQLITE_DONE;
    while ((rc = statement.step()) == SQLITE_ROW) {
        if (!statement.isNull(idColumn))
            ids.append(statement.integer(idColumn));
    }
    if (rc != SQLITE_DONE) {
        error = engineError(database, rc, statement.error());
        return false;
    }
    rows = RecordIds(std::move(ids), wholeTable);
    return true;
}

} // namespace orisande
