/*
 * Recognises the applied query by building its SQL again and comparing it with the record source;
 * an empty source does not count as a match.
 */
#include "search/QueryInForce.h"

namespace orisande {

std::optional<ParagraphQuery> QueryInForce(const QueryState& query, bool queryActive,
                                           const QString& recordSource)
{
    const ParagraphQuery& applied = query.AppliedQuery;
    if (!queryActive || recordSource.isEmpty() ||
        recordSource != QuerySql(applied.boxes, applied.connectors))
        return std::nullopt;
    return applied;
}

} // namespace orisande
