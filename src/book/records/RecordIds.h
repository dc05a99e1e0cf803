#pragma once

#include <QHash>
#include <QVector>

namespace orisande {

// The IDs of a record set's rows in record-source order, and the position of
// each: found by halving the list when the IDs ascend, else through a map. The
// whole table whose IDs run without a gap is held as its first ID and count
// alone, however many rows the book has.
class RecordIds final
{
public:
    RecordIds() = default;
    // wholeTable: the IDs are those of the whole table (the record source
    // "tblMain"), each once.
    RecordIds(QVector<qint64> ids, bool wholeTable);
    // The whole table, its IDs running from first without a gap.
    static RecordIds WholeTableRun(qint64 first, int count);

    bool isEmpty() const { return size() == 0; }
    int size() const { return m_runCount >= 0 ? m_runCount : int(m_ids.size()); }
    qint64 at(int position) const
    {
        return m_runCount >= 0 ? m_runFirst + position : m_ids.at(position);
    }
    qint64 operator[](int position) const { return at(position); }
    // The position of the row with this ID (a repeated ID's first), -1 when it
    // is not among them.
    int positionOf(qint64 id) const;
    // The rows are the whole table in ascending ID order, each ID once, so a
    // run of positions is a range of IDs.
    bool isWholeTableInIdOrder() const { return m_wholeTableInIdOrder; }

private:
    QVector<qint64> m_ids;
    // A run from m_runFirst, when m_runCount is not negative (m_ids is empty then).
    qint64 m_runFirst = 0;
    int m_runCount = -1;
    // The IDs in strictly ascending order (then positionOf halves the list);
    // otherwise m_positionOfId maps each ID to its first position.
    bool m_ascending = false;
    QHash<qint64, int> m_positionOfId;
    bool m_wholeTableInIdOrder = false;
};

} // namespace orisande
