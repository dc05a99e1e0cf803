#pragma once

#include "search/QueryBuilder.h"

#include <optional>

namespace orisande {

// The boxes and connectors of the paragraph query last applied to the main
// record set; kept for the run.
inline ParagraphQuery AppliedQuery;

// The applied query while it is in force: QueryActive is set and the record
// source is the one built from it. Nothing otherwise (the whole book, or a
// query that matched nothing and gave way to it).
std::optional<ParagraphQuery> QueryInForce(const QString& recordSource);

} // namespace orisande
