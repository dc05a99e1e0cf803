#pragma once

#include "book/records/RecordRowCache.h"

#include <QVector>
#include <optional>

namespace orisande {

class BookDatabase;
class HeldRows;
class RecordIds;

// What a walk over a record set (the page composition, the headers index)
// reads ahead: the rows from the current one on, in runs of one statement,
// and the row the walk began on, kept as it was read, since the walk comes
// back to it. Walks nest; the outermost one begins and ends it.
class WalkReadAhead final
{
public:
    // A walk of about rows rows begins, from the row with this ID (none when
    // the set has no current row). With bodyStart > 0 the walk shows no more
    // of a body than its first bodyStart characters (ReadRecordRun); a walk
    // inside it that shows more makes it read whole bodies.
    void begin(int rows, std::optional<qint64> startId, int bodyStart = 0);
    void end();
    bool isWalking() const { return m_depth > 0; }
    // The row with this ID is left as current row: the row the walk began on
    // is kept while it is whole as it was read.
    void leave(qint64 id, const RecordRowCache& current);
    // The row at this position of rows, taken from what the walk read (a run
    // from there is taken from the held rows or read, and held, when it holds
    // none); no value when it cannot be read so.
    std::optional<RecordRow> take(BookDatabase& database, HeldRows& held, const RecordIds& rows,
                                  int position);
    // The rows read ahead go (the record source is read again).
    void forgetRows();

private:
    int m_depth = 0;
    int m_rows = 0;
    int m_bodyStart = 0;
    // The place in the last run of the row with this ID, -1 when it is not
    // there or taken from it already.
    int aheadRow(qint64 id) const;
    void readRun(BookDatabase& database, HeldRows& held, const RecordIds& rows, int first,
                 int last);
    void forgetRun();

    // The rows of the last run in ascending ID order, their IDs and whether
    // each is taken (then it is gone from the run).
    QVector<RecordRow> m_ahead;
    QVector<qint64> m_aheadIds;
    QVector<bool> m_taken;
    std::optional<qint64> m_startId;
    std::optional<RecordRow> m_startRow;
};

} // namespace orisande
