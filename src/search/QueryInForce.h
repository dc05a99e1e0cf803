#pragma once

#include "search/QueryState.h"

#include <optional>

namespace orisande {

// The applied query while it is in force: queryActive is set and the record
// source is the one built from it. Nothing otherwise (the whole book, or a
// query that matched nothing and gave way to it).
std::optional<ParagraphQuery> QueryInForce(const QueryState& query, bool queryActive,
                                           const QString& recordSource);

} // namespace orisande
