#include "book/records/WalkReadAhead.h"

#include "book/records/RecordIds.h"

#include <algorithm>

namespace orisande {
namespace {

// The most rows a walk reads ahead in one statement (each statement takes
// and releases SQLite's file lock): fewer when it reads whole bodies, which
// it holds meanwhile.
constexpr int MaxWalkRun = 64;
constexpr int MaxBodyStartRun = 512;

} // namespace

void WalkReadAhead::begin(int rows, std::optional<qint64> startId, int bodyStart)
{
    if (m_depth++ == 0) {
        m_startId = startId;
        m_bodyStart = bodyStart;
    } else if (bodyStart == 0 || m_bodyStart == 0) {
        m_bodyStart = 0;
    } else {
        m_bodyStart = std::max(m_bodyStart, bodyStart);
    }
    m_rows = std::max(m_rows, rows);
}

void WalkReadAhead::end()
{
    if (--m_depth > 0)
        return;
    m_depth = 0;
    m_rows = 0;
    m_bodyStart = 0;
    m_ahead.clear();
    m_startId.reset();
    m_startRow.reset();
}

void WalkReadAhead::leave(qint64 id, const RecordRowCache& current)
{
    if (m_depth == 0 || m_startId != id || !current.isWholeAsRead())
        return;
    m_startRow = current.row();
}

std::optional<RecordRow> WalkReadAhead::take(BookDatabase& database, const RecordIds& rows,
                                             int position)
{
    const qint64 id = rows[position];
    if (m_startRow && m_startId == id) {
        std::optional<RecordRow> row = std::move(m_startRow);
        m_startRow.reset();
        return row;
    }
    AheadRow* row = aheadRow(id);
    if (!row) {
        const int wanted = std::clamp(m_rows, 1, m_bodyStart > 0 ? MaxBodyStartRun : MaxWalkRun);
        const int last = std::min(rows.size(), position + wanted) - 1;
        readRun(database, rows, position, last);
        row = aheadRow(id);
        if (!row)
            return std::nullopt;
    }
    row->taken = true;
    return std::move(row->row);
}

void WalkReadAhead::readRun(BookDatabase& database, const RecordIds& rows, int first, int last)
{
    QVector<RecordRow> run = ReadRecordRun(database, rows, first, last, m_bodyStart);
    m_ahead.clear();
    m_ahead.reserve(run.size());
    for (RecordRow& row : run) {
        const qint64 id = row.id.toLongLong();
        m_ahead.append({id, false, std::move(row)});
    }
}

WalkReadAhead::AheadRow* WalkReadAhead::aheadRow(qint64 id)
{
    const auto place =
        std::lower_bound(m_ahead.begin(), m_ahead.end(), id,
                         [](const AheadRow& row, qint64 wanted) { return row.id < wanted; });
    return place != m_ahead.end() && place->id == id && !place->taken ? &*place : nullptr;
}

void WalkReadAhead::forgetRows()
{
    m_ahead.clear();
    m_startRow.reset();
}

} // namespace orisande
