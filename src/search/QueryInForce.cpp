#include "search/QueryInForce.h"

#include "common/ProgramFlags.h"

namespace orisande {

std::optional<ParagraphQuery> QueryInForce(const QString& recordSource)
{
    if (!QueryActive || recordSource.isEmpty() ||
        recordSource != QuerySql(AppliedQuery.boxes, AppliedQuery.connectors))
        return std::nullopt;
    return AppliedQuery;
}

} // namespace orisande
