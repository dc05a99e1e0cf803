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
    const int first = std::min(from, to);
    const int last = std::max(from, to);
    std::optional<QVector<HeldRows::StoredBody>> bodies =
        held.storedBodies(database, ids, first, last);
    if (!bodies) {
        RecordRunFile file;
        const QVector<RecordRow> rows = ReadRecordRun(database, ids, first, last, 0, &file);
        if (rows.isEmpty())
            return std::nullopt;
        held.keep(rows, 0, file);
        bodies.emplace();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const bool isNull = rows.at(i).body.isNull();
            if (!isNull && file.storedBodies.at(i).isNull())
                return std::nullopt;
            bodies->append({rows.at(i).id.toLongLong(), isNull, file.storedBodies.at(i)});
        }
    }
    // The bodies come in ascending ID order, which is the walk's forwards. A
    // NULL meets no LIKE test.
    for (qsizetype i = 0; i < bodies->size(); ++i) {
        const HeldRows::StoredBody& body =
            step > 0 ? bodies->at(i) : bodies->at(bodies->size() - 1 - i);
        if (!body.isNull && meets(body.utf8))
            return std::optional<qint64>(body.id);
    }
    return std::optional<qint64>();
}

const HeldRowsFind* KeptHeldRowsFind::of(const QString& criteria)
{
    if (!m_made || m_criteria != criteria) {
        m_find = HeldRowsFind::of(criteria);
        m_criteria = criteria;
        m_made = true;
    }
    return m_find ? &*m_find : nullptr;
}

} // namespace orisande
