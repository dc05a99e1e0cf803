#pragma once

#include "search/QueryBuilder.h"

namespace orisande {

// The query dialog's memory for the run, never saved: the texts of its seven
// boxes while it is closed, and the boxes and connectors of the paragraph
// query last applied to the main record set.
struct QueryState
{
    QueryBoxTexts QueryTexts;
    ParagraphQuery AppliedQuery;
};

} // namespace orisande
