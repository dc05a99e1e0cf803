#pragma once

#include <QHash>
#include <QVector>
#include <algorithm>
#include <memory>

namespace orisande {

class RecordIdsCheck;

// The IDs of a record set's rows in record-source order, and the position of
// each: found by halving the list when the IDs ascend, else through a map. The
// whole table whose IDs run without a gap is held as its first ID and count
// alone, however many rows the book has.
//
// The whole table may also be taken as a run before its rows are counted
// (counting walks the whole table when the book has no index to count with):
// its first IDs are read, and a check on a thread of its own finds whether
// the rest run on without a gap up to the last ID. The positions of the IDs
// read are known at once; anything that depends on the others (the count, a
// later position, the position of an ID past them) waits for the check and
// then has the IDs as they are, the list of them when they have a gap.
class RecordIds final
{
public:
    RecordIds() = default;
    // wholeTable: the IDs are those of the whole table (the record source
    // "tblMain"), each once.
    RecordIds(QVector<qint64> ids, bool wholeTable);
    // The whole table, its IDs running from first without a gap.
    static RecordIds WholeTableRun(qint64 first, int count);
    // The whole table taken as the run from head's first ID to last: head
    // holds its first IDs as read, check gives the IDs as they are.
    static RecordIds UncheckedRun(QVector<qint64> head, std::shared_ptr<RecordIdsCheck> check);

    bool isEmpty() const { return m_check ? m_head.isEmpty() : size() == 0; }
    int size() const
    {
        settle();
        return m_runCount >= 0 ? m_runCount : int(m_ids.size());
    }
    // Whether the position is one of the rows' (0 to size() - 1), known
    // without the check for the IDs read ahead of it.
    bool holds(int position) const
    {
        return position >= 0 && (position < knownHead() || position < size());
    }
    // The smaller of size() and limit, known without the check for a limit
    // within the IDs read ahead of it.
    int sizeUpTo(int limit) const { return limit <= knownHead() ? limit : std::min(size(), limit); }
    qint64 at(int position) const
    {
        if (position < knownHead())
            return m_head.at(position);
        settle();
        return m_runCount >= 0 ? m_runFirst + position : m_ids.at(position);
    }
    qint64 operator[](int position) const { return at(position); }
    // The position of the row with this ID (a repeated ID's first), -1 when it
    // is not among them.
    int positionOf(qint64 id) const;
    // The rows are the whole table in ascending ID order, each ID once, so a
    // run of positions is a range of IDs.
    bool isWholeTableInIdOrder() const { return m_wholeTableInIdOrder; }
    // Whether the IDs are known as they are (the check of a run taken before
    // it was counted is over); false while it is not.
    bool isChecked() const { return !m_check; }

private:
    int knownHead() const { return m_check ? int(m_head.size()) : 0; }
    // Takes the IDs as the check found them, waiting for it.
    void settle() const
    {
        if (m_check)
            settleNow();
    }
    void settleNow() const;

    // Mutable: the check is taken in by whichever use needs it first.
    mutable QVector<qint64> m_ids;
    // A run from m_runFirst, when m_runCount is not negative (m_ids is empty then).
    mutable qint64 m_runFirst = 0;
    mutable int m_runCount = -1;
    // The IDs in strictly ascending order (then positionOf halves the list);
    // otherwise m_positionOfId maps each ID to its first position.
    mutable bool m_ascending = false;
    mutable QHash<qint64, int> m_positionOfId;
    bool m_wholeTableInIdOrder = false;
    // While a run taken before it was counted is being checked: its first IDs.
    mutable QVector<qint64> m_head;
    mutable std::shared_ptr<RecordIdsCheck> m_check;
};

// The check of a whole table taken as a run of IDs before it was counted.
class RecordIdsCheck
{
public:
    virtual ~RecordIdsCheck() = default;
    // The table's IDs as they are (a run, or the list of them when they have
    // a gap), waiting for the check to end. Called on the thread that uses
    // the IDs.
    virtual RecordIds result() = 0;
};

} // namespace orisande
