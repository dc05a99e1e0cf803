/*
 * Finds the row a search should go to and hands it back as a bookmark, either by letting the
 * record set seek with a criteria string or by testing its noted rows against a pattern. Both ways
 * turn Next and Previous into First and Last when there is no current row. A result with neither a
 * row nor an error text means that nothing matched.
 */
#include "search/RecordSearch.h"

#include <algorithm>

namespace orisande {

RecordSearchResult SearchRecords(const RecordSet& records, SearchDirection direction,
                                 const QString& criteria)
{
    // From a row outside the set a next or previous find covers the whole set.
    if ((direction == SearchDirection::Next || direction == SearchDirection::Previous) &&
        !records.hasCurrentRecord())
        direction =
            direction == SearchDirection::Next ? SearchDirection::First : SearchDirection::Last;

    RecordSet::FindDirection find = RecordSet::FindDirection::First;
    switch (direction) {
    case SearchDirection::First:
        break;
    case SearchDirection::Last:
        find = RecordSet::FindDirection::Last;
        break;
    case SearchDirection::Next:
        find = RecordSet::FindDirection::Next;
        break;
    case SearchDirection::Previous:
        find = RecordSet::FindDirection::Previous;
        break;
    }
    // The set stays where it is: the caller moves it to the row found.
    QString error;
    // The error is tested before the row, so a failed seek is not taken for a search without a
    // match.
    const std::optional<int> found = records.seek(find, criteria, error);
    if (!error.isEmpty())
        return {std::nullopt, error};
    if (!found)
        return {};
    return {RecordBookmark{records.idAt(*found), true}, {}};
}

RecordSearchResult SearchNotes(const RecordSet& records, SearchDirection direction,
                               const NoteSearchPattern& pattern)
{
    QString error;
    // A null pointer means the notes could not be read; an empty list is a valid answer and ends
    // below as no match.
    const QVector<NotedPlace>* places = records.notedPlaces(error);
    if (!places)
        return {std::nullopt, error};

    // A negative position means no current row. Without the switch to Last, Previous would start
    // before the first row and find nothing.
    const int current = records.AbsolutePosition();
    if ((direction == SearchDirection::Next || direction == SearchDirection::Previous) &&
        current < 0)
        direction =
            direction == SearchDirection::Next ? SearchDirection::First : SearchDirection::Last;
    const bool forward = direction == SearchDirection::First || direction == SearchDirection::Next;
    // The nearest position beyond `from` in the direction of the search.
    const int from = direction == SearchDirection::First  ? -1
                     : direction == SearchDirection::Last ? records.RecordCount()
                                                          : current;
    QString buffer;
    const auto matches = [&](const NotedPlace& place) {
        return pattern.matches(place.note, buffer);
    };
    // The binary search relies on the places being in ascending order of position.
    const auto byPosition = [](const NotedPlace& place, int position) {
        return place.position < position;
    };
    if (forward) {
        // The current row itself is passed over: with notes at 2, 5 and 9 and the current row at
        // 5, the search starts at position 6 and tests 9 first. First starts from -1 + 1, that is
        // row 0.
        auto place = std::lower_bound(places->cbegin(), places->cend(), from + 1, byPosition);
        for (; place != places->cend(); ++place) {
            if (matches(*place))
                return {RecordBookmark{records.idAt(place->position), true}, {}};
        }
        return {};
    }
    // This lands on the first place at or after `from`, and the loop steps back before it tests.
    // From 5 in 2, 5, 9 it lands on 5 and tests 2; for Last it lands on the end and tests 9 first.
    auto place = std::lower_bound(places->cbegin(), places->cend(), from, byPosition);
    while (place != places->cbegin()) {
        --place;
        if (matches(*place))
            return {RecordBookmark{records.idAt(place->position), true}, {}};
    }
    return {};
}

RecordSearchResult SearchNotes(const RecordSet& records, SearchDirection direction,
                               const QString& searchText)
{
    return SearchNotes(records, direction, NoteSearchPattern(searchText));
}

} // namespace orisande
