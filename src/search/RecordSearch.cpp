#include "search/RecordSearch.h"

namespace orisande {

RecordSearchResult SearchRecords(const RecordSet& records, SearchDirection direction,
                                 const QString& criteria)
{
    RecordSet probe(records.database());
    probe.setRecordSource(records.recordSource());
    if (!probe.Refresh())
        return {std::nullopt, probe.lastError()};

    // From a row outside the set a next or previous find covers the whole set.
    if (direction == SearchDirection::Next || direction == SearchDirection::Previous) {
        if (records.hasCurrentRecord()) {
            if (!probe.setBookmark(records.Bookmark()))
                return {std::nullopt, probe.lastError()};
        } else {
            direction =
                direction == SearchDirection::Next ? SearchDirection::First : SearchDirection::Last;
        }
    }

    bool ran = false;
    switch (direction) {
    case SearchDirection::First:
        ran = probe.FindFirst(criteria);
        break;
    case SearchDirection::Last:
        ran = probe.FindLast(criteria);
        break;
    case SearchDirection::Next:
        ran = probe.FindNext(criteria);
        break;
    case SearchDirection::Previous:
        ran = probe.FindPrevious(criteria);
        break;
    }
    if (!ran) {
        const QString error = probe.lastError();
        return {std::nullopt, error.isEmpty() ? QStringLiteral("The search failed.") : error};
    }
    if (probe.NoMatch())
        return {};
    return {probe.Bookmark(), {}};
}

} // namespace orisande
