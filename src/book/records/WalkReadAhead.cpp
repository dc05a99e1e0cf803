/*
 * Serves the rows of a walk from runs read in one go instead of row by row. begin and end bracket
 * the walk by depth; in between, take hands out the kept start row, else a row of the current run,
 * else has readRun fetch a run that starts at the asked position. Rows, IDs and taken flags are
 * parallel lists, so they are filled and cleared together. A row is moved out of the run when
 * taken, so asking for it again fetches another run.
 */
#include "book/records/WalkReadAhead.h"

#include "book/records/HeldRows.h"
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
        // 0 stands for whole bodies and outranks a limit; of two limits the longer wins, so 200
        // and 500 give 500.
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
    // An end with no walk open takes the depth to -1; back at 0, the next begin counts as the
    // outermost again.
    m_depth = 0;
    m_rows = 0;
    m_bodyStart = 0;
    forgetRun();
    m_startId.reset();
    m_startRow.reset();
}

void WalkReadAhead::leave(qint64 id, const RecordRowCache& current)
{
    if (m_depth == 0 || m_startId != id || !current.isWholeAsRead())
        return;
    m_startRow = current.row();
}

std::optional<RecordRow> WalkReadAhead::take(BookDatabase& database, HeldRows& held,
                                             const RecordIds& rows, int position)
{
    const qint64 id = rows[position];
    if (m_startRow && m_startId == id) {
        std::optional<RecordRow> row = std::move(m_startRow);
        // Moving from an optional leaves it engaged: without the reset a later take would hand out
        // the moved-from row.
        m_startRow.reset();
        return row;
    }
    int place = aheadRow(id);
    if (place < 0) {
        const int wanted = std::clamp(m_rows, 1, m_bodyStart > 0 ? MaxBodyStartRun : MaxWalkRun);
        const int last = rows.sizeUpTo(position + wanted) - 1;
        readRun(database, held, rows, position, last);
        place = aheadRow(id);
        if (place < 0)
            return std::nullopt;
    }
    m_taken[place] = true;
    return std::move(m_ahead[place]);
}

void WalkReadAhead::readRun(BookDatabase& database, HeldRows& held, const RecordIds& rows,
                            int first, int last)
{
    if (std::optional<QVector<RecordRow>> run =
            held.run(database, rows, first, last, m_bodyStart)) {
        m_ahead = std::move(*run);
    } else {
        RecordRunFile file;
        m_ahead = ReadRecordRun(database, rows, first, last, m_bodyStart, &file);
        held.keep(m_ahead, m_bodyStart, file);
    }
    m_aheadIds.resize(m_ahead.size());
    for (qsizetype i = 0; i < m_ahead.size(); ++i)
        m_aheadIds[i] = m_ahead.at(i).id.toLongLong();
    m_taken.fill(false, m_ahead.size());
}

int WalkReadAhead::aheadRow(qint64 id) const
{
    // The binary search holds only while the run's IDs ascend.
    const auto place = std::lower_bound(m_aheadIds.cbegin(), m_aheadIds.cend(), id);
    if (place == m_aheadIds.cend() || *place != id)
        return -1;
    const int at = int(place - m_aheadIds.cbegin());
    return m_taken.at(at) ? -1 : at;
}

void WalkReadAhead::forgetRows()
{
    forgetRun();
    m_startRow.reset();
}

void WalkReadAhead::forgetRun()
{
    m_ahead.clear();
    m_aheadIds.clear();
    m_taken.clear();
}

} // namespace orisande
