/*
 * Maps row IDs to positions for a list held in one of three forms: explicit IDs, a run of
 * consecutive IDs given by its first and its count, or some leading IDs with a check that supplies
 * the full list on demand. A lookup settles the third form into one of the others only when the
 * leading IDs do not answer it.
 */
#include "book/records/RecordIds.h"

#include <algorithm>
#include <functional>

namespace orisande {

RecordIds::RecordIds(QVector<qint64> ids, bool wholeTable) : m_ids(std::move(ids))
{
    // greater_equal also catches equal neighbours: 3, 5, 9 counts as ascending, while 3, 5, 5 does
    // not and gets the hash.
    m_ascending =
        std::adjacent_find(m_ids.cbegin(), m_ids.cend(), std::greater_equal<>()) == m_ids.cend();
    if (!m_ascending) {
        m_positionOfId.reserve(m_ids.size());
        for (int i = 0; i < m_ids.size(); ++i) {
            if (!m_positionOfId.contains(m_ids[i])) // a repeated ID keeps its first place
                m_positionOfId.insert(m_ids[i], i);
        }
    }
    m_wholeTableInIdOrder = m_ascending && wholeTable;
}

RecordIds RecordIds::WholeTableRun(qint64 first, int count)
{
    RecordIds run;
    run.m_runFirst = first;
    run.m_runCount = count;
    run.m_ascending = true;
    run.m_wholeTableInIdOrder = true;
    return run;
}

RecordIds RecordIds::UncheckedRun(QVector<qint64> head, std::shared_ptr<RecordIdsCheck> check)
{
    RecordIds run;
    run.m_head = std::move(head);
    run.m_check = std::move(check);
    run.m_ascending = true;
    run.m_wholeTableInIdOrder = true;
    return run;
}

void RecordIds::settleNow() const
{
    // The check is moved out first, so this object no longer counts as unchecked when result() is
    // called.
    const std::shared_ptr<RecordIdsCheck> check = std::move(m_check);
    m_check.reset();
    const RecordIds checked = check->result();
    // The result may be unchecked itself; its fields are complete only once it has settled.
    checked.settle();
    m_ids = checked.m_ids;
    m_runFirst = checked.m_runFirst;
    m_runCount = checked.m_runCount;
    m_ascending = checked.m_ascending;
    m_positionOfId = checked.m_positionOfId;
    m_head.clear();
}

int RecordIds::positionOf(qint64 id) const
{
    if (m_check) {
        const auto place = std::lower_bound(m_head.cbegin(), m_head.cend(), id);
        if (place != m_head.cend() && *place == id)
            return int(place - m_head.cbegin());
        settle();
    }
    // A run from ID 1 with count 500 puts ID 500 at position 499 and gives -1 for ID 501.
    if (m_runCount >= 0)
        return id >= m_runFirst && id - m_runFirst < m_runCount ? int(id - m_runFirst) : -1;
    if (!m_ascending)
        return m_positionOfId.value(id, -1);
    const auto place = std::lower_bound(m_ids.cbegin(), m_ids.cend(), id);
    return place != m_ids.cend() && *place == id ? int(place - m_ids.cbegin()) : -1;
}

} // namespace orisande
