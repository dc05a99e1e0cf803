#pragma once

#include "search/QueryBuilder.h"

namespace orisande {

// The texts of the query dialog's seven boxes while it is closed; kept for the
// run, never saved.
inline QueryBoxTexts QueryTexts;

} // namespace orisande
