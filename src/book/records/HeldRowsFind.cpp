/*
 * Tests stored bodies in memory against a condition made of body LIKE tests. The condition is
 * parsed once into groups of compiled patterns; find() then walks the held rows and, at the first
 * one not held, reads the rest of the range as one run, hands it to HeldRows and tests it in the
 * same direction. KeptHeldRowsFind saves the parsing when the same criteria come again.
 */
#include "book/records/HeldRowsFind.h"

#include "book/jet/BodyLikeCondition.h"
#include "book/records/HeldRows.h"
#include "book/records/RecordIds.h"

#include <algorithm>

namespace orisande {

std::optional<HeldRowsFind> HeldRowsFind::of(const QString& criteria)
{
    const std::optional<BodyLikeCondition> condition = ParseBodyLikeCondition(criteria);
    if (!condition)
        return std::nullopt;
    QList<QList<JetPattern>> groups;
    for (const QStringList& patterns : condition->groups) {
        QList<JetPattern>& group = groups.emplace_back();
        for (const QString& pattern : patterns)
            group.append(JetPattern(pattern));
    }
    return HeldRowsFind(std::move(groups));
}

// A body meets the criteria when every pattern of at least one group matches. The patterns share
// m_buffer, so one object must not run two tests at the same time.
bool HeldRowsFind::meets(QByteArrayView storedBody) const
{
    return std::any_of(m_groups.cbegin(), m_groups.cend(), [&](const QList<JetPattern>& group) {
        return std::all_of(group.cbegin(), group.cend(), [&](const JetPattern& pattern) {
            return pattern.matchesStored(storedBody, m_buffer);
        });
    });
}

std::optional<std::optional<qint64>> HeldRowsFind::find(BookDatabase& database, HeldRows& held,
                                                        const RecordIds& ids, int from, int to,
                                                        int step) const
{
    // The held rows first, up to one that is not held; the rest are read
    // and held.
    int position = from;
    if (held.areTheFile(database)) {
        for (;; position += step) {
            const HeldRows::StoredBody body = held.storedBodyOf(ids[position]);
            if (!body.held)
                break;
            if (!body.isNull && meets(body.utf8))
                return std::optional<qint64>(ids[position]);
            if (position == to)
                return std::optional<qint64>();
        }
    }
    // The run is read by ascending positions whichever way the walk goes: from 9 down to 2,
    // stopped at 6, it reads 2 to 6.
    const int first = std::min(position, to);
    const int last = std::max(position, to);
    RecordRunFile file;
    const QVector<RecordRow> rows = ReadRecordRun(database, ids, first, last, 0, &file);
    // The range has at least one position, so no rows means a failed read and not a search without
    // a hit.
    if (rows.isEmpty())
        return std::nullopt;
    held.keep(rows, 0, file);
    // The rows come in ascending ID order, which is the walk's forwards.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qsizetype at = step > 0 ? i : rows.size() - 1 - i;
        const RecordRow& row = rows.at(at);
        if (row.body.isNull())
            continue; // NULL meets no LIKE test
        if (file.storedBodies.at(at).isNull())
            return std::nullopt;
        if (meets(file.storedBodies.at(at)))
            return std::optional<qint64>(row.id.toLongLong());
    }
    return std::optional<qint64>();
}

const HeldRowsFind* KeptHeldRowsFind::of(const QString& criteria)
{
    // Criteria of another form are remembered too, as an empty m_find, so repeating them does not
    // parse again. The pointer returned holds only until a call with different criteria.
    if (!m_made || m_criteria != criteria) {
        m_find = HeldRowsFind::of(criteria);
        m_criteria = criteria;
        m_made = true;
    }
    return m_find ? &*m_find : nullptr;
}

} // namespace orisande
