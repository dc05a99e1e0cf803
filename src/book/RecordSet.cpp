#include "book/RecordSet.h"

#include "book/BookDatabase.h"
#include "book/BookSchema.h"
#include "book/SqliteStatement.h"

#include <QSet>
#include <sqlite3.h>

namespace orisande {
namespace {

// Criteria are tested on growing runs of rows: a find for the neighbouring
// row costs little, one that crosses the whole book needs few statements.
constexpr int FirstSearchBatch = 32;
constexpr int LargestSearchBatch = 4096;

// A locked or damaged book is named as such; other errors (a bad record
// source) keep SQLite's own words.
QString engineError(const BookDatabase& database, int rc, const QString& words)
{
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB)
        return database.readFailure(rc);
    return words;
}

bool isWholeTable(const QString& source)
{
    return source.trimmed().compare(BookTableName, Qt::CaseInsensitive) == 0;
}

QString searchSql(const QString& criteria, int count)
{
    QString sql = QStringLiteral("SELECT ID FROM tblMain WHERE ID IN (");
    sql.reserve(sql.size() + 2 * count + criteria.size() + 8);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            sql += QLatin1Char(',');
        sql += QLatin1Char('?');
    }
    sql += QStringLiteral(") AND (") + criteria + QStringLiteral(")");
    return sql;
}

} // namespace

RecordSet::RecordSet(BookDatabase& database) : m_database(&database) {}

QString RecordSet::databaseName() const
{
    return m_database->path();
}

void RecordSet::setRecordSource(const QString& source)
{
    m_recordSource = source;
}

bool RecordSet::readRows(QVector<qint64>& ids)
{
    sqlite3* db = m_database->handle();
    const bool wholeTable = isWholeTable(m_recordSource);
    SqliteStatement statement(db, wholeTable ? QStringLiteral("SELECT ID FROM tblMain ORDER BY ID")
                                             : m_recordSource);
    if (!statement.isValid()) {
        m_lastError = engineError(*m_database, sqlite3_errcode(db), statement.error());
        return false;
    }
    if (statement.hasTrailingStatement() || !sqlite3_stmt_readonly(statement.get())) {
        m_lastError =
            QStringLiteral("The record source must be one SELECT statement over tblMain.");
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
        m_lastError = QStringLiteral("The record source does not return the field ID.");
        return false;
    }
    int rc = SQLITE_DONE;
    while ((rc = statement.step()) == SQLITE_ROW) {
        if (sqlite3_column_type(statement.get(), idColumn) != SQLITE_NULL)
            ids.append(sqlite3_column_int64(statement.get(), idColumn));
    }
    if (rc != SQLITE_DONE) {
        m_lastError = engineError(*m_database, rc, statement.error());
        return false;
    }
    return true;
}

bool RecordSet::Refresh()
{
    m_noMatch = false;
    m_refused = false;
    m_lastError.clear();
    // The row being left gets its pending note before the source is read again.
    if (!runBeforeChange()) {
        m_recordSource = m_openedSource;
        return false;
    }
    m_rowLoaded = false;
    m_row.clear();
    m_rows.clear();
    m_positionOfId.clear();
    m_position = 0;
    m_openedSource = m_recordSource;

    QVector<qint64> ids;
    if (!readRows(ids))
        return false;
    m_rows = std::move(ids);
    m_positionOfId.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_positionOfId.contains(m_rows[i])) // a repeated ID keeps its first place
            m_positionOfId.insert(m_rows[i], i);
    }
    if (!m_rows.isEmpty() && !loadCurrentRow()) {
        // No row is shown that could not be read; the caller reports it.
        m_rows.clear();
        m_positionOfId.clear();
        return false;
    }
    runAfterChange();
    return true;
}

bool RecordSet::MoveFirst()
{
    m_noMatch = false;
    return m_rows.isEmpty() || moveTo(0);
}

bool RecordSet::MoveLast()
{
    m_noMatch = false;
    return m_rows.isEmpty() || moveTo(int(m_rows.size()) - 1);
}

bool RecordSet::MoveNext()
{
    m_noMatch = false;
    if (!m_rows.isEmpty() && m_position < m_rows.size())
        return moveTo(m_position + 1);
    return true;
}

bool RecordSet::MovePrevious()
{
    m_noMatch = false;
    if (!m_rows.isEmpty() && m_position >= 0)
        return moveTo(m_position - 1);
    return true;
}

bool RecordSet::FindFirst(const QString& criteria)
{
    return find(FindDirection::First, criteria);
}

bool RecordSet::FindLast(const QString& criteria)
{
    return find(FindDirection::Last, criteria);
}

bool RecordSet::FindNext(const QString& criteria)
{
    return find(FindDirection::Next, criteria);
}

bool RecordSet::FindPrevious(const QString& criteria)
{
    return find(FindDirection::Previous, criteria);
}

bool RecordSet::find(FindDirection direction, const QString& criteria)
{
    m_noMatch = false;
    m_refused = false;
    m_lastError.clear();
    const int count = int(m_rows.size());
    int start = 0;
    int step = 1;
    switch (direction) {
    case FindDirection::First:
        break;
    case FindDirection::Last:
        start = count - 1;
        step = -1;
        break;
    case FindDirection::Next:
        start = m_position < 0 ? 0 : m_position + 1;
        break;
    case FindDirection::Previous:
        start = m_position >= count ? count - 1 : m_position - 1;
        step = -1;
        break;
    }

    const int found = search(criteria, start, step);
    if (found == -2) {
        m_noMatch = true;
        return false;
    }
    if (found >= 0)
        return moveTo(found);
    if (!runBeforeChange())
        return false;
    m_noMatch = true;
    runAfterChange();
    return true;
}

int RecordSet::search(const QString& criteria, int start, int step)
{
    sqlite3* db = m_database->handle();
    {
        // Bad criteria are reported even when there are no rows left to test.
        SqliteStatement check(db, searchSql(criteria, 1));
        if (!check.isValid() || check.hasTrailingStatement()) {
            m_lastError = check.isValid() ? QStringLiteral("The criteria must be one condition.")
                                          : check.error();
            return -2;
        }
    }
    const int count = int(m_rows.size());
    int batch = FirstSearchBatch;
    for (int position = start; position >= 0 && position < count;) {
        const int remaining = step > 0 ? count - position : position + 1;
        const int size = qMin(batch, remaining);
        SqliteStatement statement(db, searchSql(criteria, size));
        if (!statement.isValid()) {
            m_lastError = statement.error();
            return -2;
        }
        for (int i = 0; i < size; ++i)
            statement.bind(i + 1, m_rows[position + i * step]);
        QSet<qint64> matching;
        int rc = SQLITE_DONE;
        while ((rc = statement.step()) == SQLITE_ROW)
            matching.insert(sqlite3_column_int64(statement.get(), 0));
        if (rc != SQLITE_DONE) {
            m_lastError = statement.error();
            return -2;
        }
        if (!matching.isEmpty()) {
            for (int i = 0; i < size; ++i) {
                if (matching.contains(m_rows[position + i * step]))
                    return position + i * step;
            }
        }
        position += size * step;
        batch = qMin(batch * 2, LargestSearchBatch);
    }
    return -1;
}

RecordBookmark RecordSet::Bookmark() const
{
    if (!hasCurrentRecord())
        return {};
    return {m_rows[m_position], true};
}

bool RecordSet::setBookmark(const RecordBookmark& bookmark)
{
    m_noMatch = false;
    m_refused = false;
    const auto place = m_positionOfId.constFind(bookmark.id);
    if (!bookmark.valid || place == m_positionOfId.cend()) {
        m_lastError = QStringLiteral("Not a valid bookmark.");
        return false;
    }
    return moveTo(*place);
}

QVariant RecordSet::field(const QString& name) const
{
    if (!hasCurrentRecord() || !loadCurrentRow())
        return {};
    return m_row.value(name.toLower());
}

void RecordSet::updateCachedNote(const QString& note)
{
    if (!m_rowLoaded)
        return;
    const auto it = m_row.find(QStringLiteral("note"));
    if (it != m_row.end())
        *it = note.isEmpty() ? QVariant() : QVariant(note);
}

bool RecordSet::moveTo(int position)
{
    m_lastError.clear();
    if (!runBeforeChange())
        return false;
    const int previous = m_position;
    const bool previousLoaded = m_rowLoaded;
    m_position = qBound(-1, position, int(m_rows.size()));
    if (!hasCurrentRecord()) {
        m_rowLoaded = false;
        m_row.clear();
    } else {
        // Read afresh even when it is the same row: another program may have
        // changed its note.
        m_rowLoaded = false;
        if (!loadCurrentRow()) {
            // The row of before stays current, its fields as they were read.
            m_position = previous;
            m_rowLoaded = previousLoaded;
            reportReadFailure(m_lastError);
            return false;
        }
    }
    runAfterChange();
    return true;
}

// The hooks are called through copies: a hook may replace itself.
bool RecordSet::runBeforeChange()
{
    m_refused = false;
    if (const std::function<bool()> hook = m_beforeChange) {
        if (!hook()) {
            m_refused = true;
            m_lastError = QStringLiteral("The change of section was refused.");
            return false;
        }
    }
    return true;
}

void RecordSet::runAfterChange() const
{
    if (const std::function<void()> hook = m_afterChange)
        hook();
}

void RecordSet::reportReadFailure(const QString& error)
{
    if (const std::function<void(const QString&)> hook = m_readFailed)
        hook(error);
}

bool RecordSet::loadCurrentRow() const
{
    if (m_rowLoaded)
        return true;
    const qint64 id = m_rows[m_position];
    SqliteStatement statement(m_database->handle(),
                              QStringLiteral("SELECT * FROM tblMain WHERE ID = ?1"));
    if (!statement.isValid()) {
        m_lastError = m_database->readFailure(sqlite3_errcode(m_database->handle()));
        return false;
    }
    statement.bind(1, id);
    const int rc = statement.step();
    if (rc == SQLITE_DONE) {
        m_lastError = QStringLiteral("Section %1 is no longer in the book \"%2\".")
                          .arg(id)
                          .arg(m_database->path());
        return false;
    }
    if (rc != SQLITE_ROW) {
        m_lastError = m_database->readFailure(rc);
        return false;
    }
    QHash<QString, QVariant> row;
    for (int column = 0; column < statement.columnCount(); ++column)
        row.insert(statement.columnName(column).toLower(), statement.value(column));
    m_row = std::move(row);
    m_rowLoaded = true;
    return true;
}

} // namespace orisande
