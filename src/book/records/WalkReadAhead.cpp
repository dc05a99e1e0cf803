#include "book/records/WalkReadAhead.h"

#include "book/records/RecordIds.h"

#include <algorithm>

namespace orisande {
namespace {

// The most rows a walk reads ahead in one statement.
constexpr int MaxWalkRun = 64;

} // namespace

void WalkReadAhead::begin(int rows, std::optional<qint64> startId)
{
    if (m_depth++ == 0)
        m_startId = startId;
    m_rows = std::max(m_rows, rows);
}

void WalkReadAhead::end()
{
    if (--m_depth > 0)
        return;
    m_depth = 0;
    m_rows = 0;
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
    auto row = m_ahead.find(id);
    if (row == m_ahead.end()) {
        const int wanted = std::clamp(m_rows, 1, MaxWalkRun);
        const int last = std::min(rows.size(), position + wanted) - 1;
        m_ahead = ReadRecordRun(database, rows, position, last);
        row = m_ahead.find(id);
        if (row == m_ahead.end())
            return std::nullopt;
    }
    RecordRow taken = std::move(*row);
    m_ahead.erase(row);
    return taken;
}

void WalkReadAhead::forgetRows()
{
    m_ahead.clear();
    m_startRow.reset();
}

} // namespace orisande
