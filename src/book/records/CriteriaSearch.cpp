#include "book/records/CriteriaSearch.h"

#include "book/file/BookDatabase.h"
#include "book/index/SearchIndex.h"
#include "book/records/HeldRowsFind.h"
#include "book/sqlite/SqliteStatement.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace orisande {
namespace {

// Criteria are tested on growing runs of rows: a find for the neighbouring
// row costs little, one that crosses the whole book needs few statements.
constexpr int FirstSearchBatch = 32;
constexpr int LargestSearchBatch = 4096;
// What a search through the index gives besides a position: no row meets the
// criteria, the engine failed (error() says why), or the index could not be
// read (the rows are then searched without it).
constexpr int NoHit = -1;
constexpr int EngineError = -2;
constexpr int IndexUnusable = -3;
// The rows after the start of a find that are read before the search index is asked.
constexpr int NearRows = 16;

const QRegularExpression IdEquals(QStringLiteral("^\\s*ID\\s*=\\s*([0-9]{1,15})\\s*$"),
                                  QRegularExpression::CaseInsensitiveOption);

// The go-to commands find a section by its number, "ID = 12": its place in
// the set is known without asking the engine.
std::optional<qint64> soughtId(const QString& criteria)
{
    const QRegularExpressionMatch match = IdEquals.match(criteria);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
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

// A statement the book keeps prepared for the next find with the same
// criteria (Find Next), reset as soon as the find is done with it, so that
// no read stays open and the next run reads the book as committed then.
class KeptStatement final
{
public:
    KeptStatement(BookDatabase& database, const QString& sql)
        : m_statement(database.preparedStatement(sql))
    {
        if (!m_statement)
            m_error = database.statement(sql).error();
    }
    ~KeptStatement()
    {
        if (m_statement)
            m_statement->reset();
    }
    KeptStatement(const KeptStatement&) = delete;
    KeptStatement& operator=(const KeptStatement&) = delete;

    bool isValid() const { return m_statement != nullptr; }
    // Why it does not compile.
    const QString& error() const { return m_statement ? m_statement->error() : m_error; }
    SqliteStatement* operator->() const { return m_statement; }

private:
    SqliteStatement* m_statement;
    QString m_error;
};

} // namespace

std::optional<int> CriteriaSearch::failure()
{
    m_failed = true;
    return std::nullopt;
}

CriteriaSearch::CriteriaSearch(BookDatabase& database, const RecordIds& rows, HeldRows* held,
                               KeptHeldRowsFind* keptFind)
    : m_database(database), m_rows(rows), m_held(held), m_keptFind(keptFind)
{}

std::optional<int> CriteriaSearch::findFirst(const QString& criteria)
{
    if (const std::optional<qint64> id = soughtId(criteria)) {
        const int position = m_rows.positionOf(*id);
        return position >= 0 ? std::optional<int>(position) : std::nullopt;
    }
    return find(criteria, 0, 1);
}

std::optional<int> CriteriaSearch::find(const QString& criteria, int start, int step)
{
    if (start < 0 || start >= m_rows.size())
        return m_rows.isWholeTableInIdOrder() ? searchInIdOrder(criteria, start, step)
                                              : searchInBatches(criteria, start, step);
    if (m_rows.isWholeTableInIdOrder())
        return searchFromNearRows(criteria, start, step);
    if (const std::optional<QString> match = m_database.searchIndex().matchFor(criteria)) {
        const int found = searchCandidates(*match, criteria, start, step);
        if (found >= 0)
            return found;
        if (found == NoHit)
            return std::nullopt;
        if (found == EngineError)
            return failure();
    }
    return searchInBatches(criteria, start, step);
}

// A hit among the next rows is found sooner by reading them up to it than
// by asking the search index (whose checks cost more than those rows), so
// they are read first; beyond them the index gives the candidates when it
// can, else the rows are read on.
std::optional<int> CriteriaSearch::searchFromNearRows(const QString& criteria, int start, int step)
{
    const int nearEnd =
        step > 0 ? qMin(start + NearRows, m_rows.size()) - 1 : qMax(start - NearRows, -1) + 1;
    std::optional<qint64> hitId;
    std::optional<std::optional<qint64>> heldHit;
    if (m_held && m_keptFind) {
        if (const HeldRowsFind* inMemory = m_keptFind->of(criteria))
            heldHit = inMemory->find(m_database, *m_held, m_rows, start, nearEnd, step);
    }
    if (heldHit) {
        hitId = *heldHit;
    } else {
        const QString sql = step > 0
                                ? QStringLiteral("SELECT ID FROM tblMain WHERE ID BETWEEN "
                                                 "?1 AND ?2 AND (%1) ORDER BY ID LIMIT 1")
                                : QStringLiteral("SELECT ID FROM tblMain WHERE ID BETWEEN "
                                                 "?2 AND ?1 AND (%1) ORDER BY ID DESC LIMIT 1");
        const KeptStatement near(m_database, sql.arg(criteria));
        if (!near.isValid() || near->hasTrailingStatement()) {
            m_error = near.isValid() ? QStringLiteral("The criteria must be one condition.")
                                     : near.error();
            return failure();
        }
        near->bind(1, m_rows[start]);
        near->bind(2, m_rows[nearEnd]);
        const int rc = near->step();
        if (rc == SQLITE_ROW) {
            hitId = near->integer(0);
        } else if (rc != SQLITE_DONE) {
            m_error = m_database.readError(rc, near->error());
            return failure();
        }
    }
    if (hitId) {
        const int found = m_rows.positionOf(*hitId);
        // A row that another program added since the set was read is not one of its rows.
        return found >= 0 ? std::optional<int>(found) : searchInBatches(criteria, start, step);
    }
    const int next = nearEnd + step;
    if (next < 0 || next >= m_rows.size())
        return std::nullopt;
    if (const std::optional<QString> match = m_database.searchIndex().matchFor(criteria)) {
        const int found = searchCandidatesInIdOrder(*match, criteria, next, step);
        if (found >= 0)
            return found;
        if (found == NoHit)
            return std::nullopt;
        if (found == EngineError)
            return failure();
    }
    return searchInIdOrder(criteria, next, step);
}

int CriteriaSearch::searchCandidates(const QString& match, const QString& criteria, int start,
                                     int step)
{
    const std::optional<QVector<qint64>> candidates =
        m_database.searchIndex().candidates(match, std::numeric_limits<qint64>::min(), true, 0);
    if (!candidates)
        return IndexUnusable;
    QVector<int> positions;
    for (int position = start; position >= 0 && position < m_rows.size(); position += step) {
        if (std::binary_search(candidates->cbegin(), candidates->cend(), m_rows[position]))
            positions.append(position);
    }
    return firstMeeting(criteria, positions);
}

// The index gives the candidates in ID order from the start on, in growing
// runs, so the nearest hit is found after reading few of them.
int CriteriaSearch::searchCandidatesInIdOrder(const QString& match, const QString& criteria,
                                              int start, int step)
{
    SearchIndex& index = m_database.searchIndex();
    qint64 from = m_rows[start];
    for (int batch = FirstSearchBatch;; batch = qMin(batch * 2, LargestSearchBatch)) {
        const std::optional<QVector<qint64>> ids = index.candidates(match, from, step > 0, batch);
        if (!ids)
            return IndexUnusable;
        QVector<int> positions;
        positions.reserve(ids->size());
        for (const qint64 id : *ids) {
            const int position = m_rows.positionOf(id);
            if (position >= 0)
                positions.append(position);
        }
        const int found = firstMeeting(criteria, positions);
        if (found != NoHit || ids->size() < batch)
            return found;
        from = ids->last() + step;
    }
}

int CriteriaSearch::firstMeeting(const QString& criteria, const QVector<int>& positions)
{
    int batch = FirstSearchBatch;
    for (qsizetype first = 0; first < positions.size();) {
        const int size = int(qMin<qsizetype>(batch, positions.size() - first));
        SqliteStatement statement = m_database.statement(searchSql(criteria, size));
        if (!statement.isValid()) {
            m_error = statement.error();
            return EngineError;
        }
        for (int i = 0; i < size; ++i)
            statement.bind(i + 1, m_rows[positions[first + i]]);
        QSet<qint64> matching;
        int rc = SQLITE_DONE;
        while ((rc = statement.step()) == SQLITE_ROW)
            matching.insert(statement.integer(0));
        if (rc != SQLITE_DONE) {
            m_error = statement.error();
            return EngineError;
        }
        for (int i = 0; i < size && !matching.isEmpty(); ++i) {
            if (matching.contains(m_rows[positions[first + i]]))
                return positions[first + i];
        }
        first += size;
        batch = qMin(batch * 2, LargestSearchBatch);
    }
    return NoHit;
}

// One statement walks the IDs from the start on and stops at the first row
// that meets the criteria, so the find reads just the rows up to its hit.
std::optional<int> CriteriaSearch::searchInIdOrder(const QString& criteria, int start, int step)
{
    const QString sql =
        step > 0 ? QStringLiteral("SELECT ID FROM tblMain WHERE ID >= ?1 AND (%1) ORDER BY ID "
                                  "LIMIT 1")
                 : QStringLiteral("SELECT ID FROM tblMain WHERE ID <= ?1 AND (%1) ORDER BY ID "
                                  "DESC LIMIT 1");
    int found = -1;
    {
        const KeptStatement statement(m_database, sql.arg(criteria));
        if (!statement.isValid() || statement->hasTrailingStatement()) {
            m_error = statement.isValid() ? QStringLiteral("The criteria must be one condition.")
                                          : statement.error();
            return failure();
        }
        if (start < 0 || start >= m_rows.size())
            return std::nullopt;
        statement->bind(1, m_rows[start]);
        const int rc = statement->step();
        if (rc == SQLITE_DONE)
            return std::nullopt;
        if (rc != SQLITE_ROW) {
            m_error = m_database.readError(rc, statement->error());
            return failure();
        }
        found = m_rows.positionOf(statement->integer(0));
    }
    // A row that another program added since the set was read is not one of its rows.
    return found >= 0 ? std::optional<int>(found) : searchInBatches(criteria, start, step);
}

std::optional<int> CriteriaSearch::searchInBatches(const QString& criteria, int start, int step)
{
    {
        // Bad criteria are reported even when there are no rows left to test.
        SqliteStatement check = m_database.statement(searchSql(criteria, 1));
        if (!check.isValid() || check.hasTrailingStatement()) {
            m_error = check.isValid() ? QStringLiteral("The criteria must be one condition.")
                                      : check.error();
            return failure();
        }
    }
    const int count = m_rows.size();
    int batch = FirstSearchBatch;
    for (int position = start; position >= 0 && position < count;) {
        const int remaining = step > 0 ? count - position : position + 1;
        const int size = qMin(batch, remaining);
        SqliteStatement statement = m_database.statement(searchSql(criteria, size));
        if (!statement.isValid()) {
            m_error = statement.error();
            return failure();
        }
        for (int i = 0; i < size; ++i)
            statement.bind(i + 1, m_rows[position + i * step]);
        QSet<qint64> matching;
        int rc = SQLITE_DONE;
        while ((rc = statement.step()) == SQLITE_ROW)
            matching.insert(statement.integer(0));
        if (rc != SQLITE_DONE) {
            m_error = m_database.readError(rc, statement.error());
            return failure();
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
    return std::nullopt;
}

} // namespace orisande
