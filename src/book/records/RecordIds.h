#pragma once

#include <QHash>
#include <QVector>

namespace orisande {

// The IDs of a record set's rows in record-source order, and the position of
// each: found by halving the list when the IDs ascend, else through a map.
class RecordIds final
{
public:
    RecordIds() = default;
    // wholeTable: the IDs are those of the whole table (the record source
    // "tblMain"), each once.
    RecordIds(QVector<qint64> ids, bool wholeTable);

    bool isEmpty() const { return m_ids.isEmpty(); }
    int size() const { return int(m_ids.size()); }
    qint64 at(int position) const { return m_ids.at(position); }
    qint64 operator[](int position) const { return m_ids[position]; }
    // The position of the row with this ID (a repeated ID's first), -1 when it
    // is not among them.
    int positionOf(qint64 id) const;
    // The rows are the whole table in ascending ID order, each ID once, so a
    // run of positions is a range of IDs.
    bool isWholeTableInIdOrder() const { return m_wholeTableInIdOrder; }

private:
    QVector<qint64> m_ids;
    // The IDs in strictly ascending order (then positionOf halves the list);
    // otherwise m_positionOfId maps each ID to its first position.
    bool m_ascending = false;
    QHash<qint64, int> m_positionOfId;
    bool m_wholeTableInIdOrder = false;
};

} // namespace orisande
