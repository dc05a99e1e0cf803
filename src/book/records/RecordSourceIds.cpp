#include "book/records/RecordSourceIds.h"

#include "book/file/BookBusyWait.h"
#include "book/file/BookDatabase.h"
#include "book/file/BookSchema.h"
#include "book/index/SearchIndex.h"
#include "book/index/TrigramQuery.h"
#include "book/sqlite/SqliteConnection.h"
#include "book/sqlite/SqliteIdArray.h"
#include "book/sqlite/SqliteStatement.h"

#include <limits>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <thread>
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

// The IDs of the whole table through statementFor (which makes a statement on
// a connection for its SQL): a run when they run without a gap, else the list
// of them, each answer read by one statement. No value on an engine error.
template <typename StatementFor>
std::optional<RecordIds> readWholeTableIds(const StatementFor& statementFor)
{
    {
        SqliteStatement bounds =
            statementFor(QStringLiteral("SELECT count(*), min(ID), max(ID) FROM tblMain"));
        if (bounds.step() != SQLITE_ROW)
            return std::nullopt;
        const qint64 count = bounds.integer(0);
        const qint64 first = bounds.integer(1);
        const qint64 last = bounds.integer(2);
        if (count > 0 && last >= first && quint64(last) - quint64(first) == quint64(count - 1) &&
            count <= std::numeric_limits<int>::max())
            return RecordIds::WholeTableRun(first, int(count));
    }
    QVector<qint64> list;
    SqliteStatement all = statementFor(QStringLiteral("SELECT ID FROM tblMain ORDER BY ID"));
    int rc = SQLITE_DONE;
    while ((rc = all.step()) == SQLITE_ROW)
        list.append(all.integer(0));
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return RecordIds(std::move(list), true);
}

// The check of a whole table taken as a run from its first IDs to its last
// before it was counted: the table's IDs read on a thread and a connection of
// their own. A check nobody waits for any more is interrupted.
class IdRunCheck final : public RecordIdsCheck
{
public:
    IdRunCheck(BookDatabase& database, qint64 first, qint64 last)
        : m_database(database), m_path(database.path()), m_first(first), m_last(last),
          m_thread([this] { m_checked = readOnOwnConnection(); })
    {}
    ~IdRunCheck() override
    {
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            m_abandoned = true;
            if (m_db)
                sqlite3_interrupt(m_db);
        }
        if (m_thread.joinable())
            m_thread.join();
    }
    Q_DISABLE_COPY_MOVE(IdRunCheck)

    RecordIds result() override
    {
        if (m_thread.joinable())
            m_thread.join();
        // A check that failed on its thread (a lock another program held
        // too long) is made again on the set's own connection, which may
        // hold the lock itself; should that fail too (a damaged book), the
        // IDs are taken as the run they were taken for, and a row that is
        // not there is reported as it is read.
        if (!m_checked)
            m_checked =
                readWholeTableIds([this](const QString& sql) { return m_database.statement(sql); });
        if (!m_checked)
            return RecordIds::WholeTableRun(
                m_first,
                int(std::min<qint64>(m_last - m_first + 1, std::numeric_limits<int>::max())));
        return *m_checked;
    }

private:
    std::optional<RecordIds> readOnOwnConnection()
    {
        SqliteConnection connection(m_path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
        if (!connection.isOpen())
            return std::nullopt;
        sqlite3* db = connection.get();
        sqlite3_busy_timeout(db, BookBusyTimeoutMs);
        // The count streams through the table once: a few pages of cache do.
        SqliteExecute(db, QStringLiteral("PRAGMA cache_size = 16"));
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            if (m_abandoned)
                return std::nullopt;
            m_db = db;
        }
        std::optional<RecordIds> ids =
            readWholeTableIds([db](const QString& sql) { return SqliteStatement(db, sql); });
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_db = nullptr;
        return ids;
    }

    // The set's own connection, for the thread that uses the IDs alone.
    BookDatabase& m_database;
    const QString m_path;
    const qint64 m_first;
    const qint64 m_last;
    std::mutex m_mutex;
    sqlite3* m_db = nullptr; // the check's connection while it reads (under m_mutex)
    bool m_abandoned = false;
    std::optional<RecordIds> m_checked;
    std::thread m_thread;
};

// How many of the first IDs a whole table taken as a run before it is counted
// has read at once: more than a page or a walk's first run looks at.
constexpr int UncheckedRunHead = 256;

// The whole table taken as a run before it is counted: its first IDs and its
// last read at once, the rest checked on a thread. Only for a book without an
// index to count with, whose count walks the whole table. No value when it
// cannot be taken so (then the IDs are read or counted at once); false on an
// engine error.
std::optional<bool> takeUncheckedRun(BookDatabase& database, RecordIds& rows, QString& error)
{
    if (database.hasNoteIndex())
        return std::nullopt;
    SqliteStatement* head = database.preparedStatement(
        QStringLiteral("SELECT ID FROM tblMain ORDER BY ID LIMIT %1").arg(UncheckedRunHead + 1));
    SqliteStatement* last =
        database.preparedStatement(QStringLiteral("SELECT max(ID) FROM tblMain"));
    if (!head || !last)
        return std::nullopt;
    QVector<qint64> ids;
    int rc = SQLITE_DONE;
    while ((rc = head->step()) == SQLITE_ROW)
        ids.append(head->integer(0));
    head->reset();
    if (rc != SQLITE_DONE) {
        error = engineError(database, rc, head->error());
        return false;
    }
    // A table no longer than the head is read whole.
    if (ids.size() <= UncheckedRunHead) {
        rows = RecordIds(std::move(ids), true);
        return true;
    }
    rc = last->step();
    if (rc != SQLITE_ROW) {
        error = engineError(database, rc, last->error());
        last->reset();
        return false;
    }
    const qint64 lastId = last->integer(0);
    last->reset();
    ids.removeLast();
    std::shared_ptr<IdRunCheck> check;
    try {
        check = std::make_shared<IdRunCheck>(database, ids.constFirst(), lastId);
    } catch (const std::system_error&) {
        return std::nullopt; // no thread to check on: counted at once
    }
    rows = RecordIds::UncheckedRun(std::move(ids), std::move(check));
    return true;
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
        if (const std::optional<bool> taken = takeUncheckedRun(database, rows, error))
            return *taken;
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
