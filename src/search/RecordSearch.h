#pragma once

#include "book/records/RecordSet.h"
#include "search/NoteSearchPattern.h"

#include <QString>
#include <optional>

namespace orisande {

enum class SearchDirection
{
    First,
    Last,
    Next,
    Previous
};

struct RecordSearchResult
{
    std::optional<RecordBookmark> found; // the row to make current; none when nothing matches
    QString error;                       // the engine's error text; empty when the search ran
};

// Looks for the row a find would reach in the record set, from its current
// row, without moving it (RecordSet::seek: no row is read for it and no hook
// runs). So a search that finds nothing changes nothing in the main record
// set (its current row, its NoMatch, the page), and the caller moves it with
// one bookmark assignment only when there is a hit.
RecordSearchResult SearchRecords(const RecordSet& records, SearchDirection direction,
                                 const QString& criteria);

// The same for a note search: the nearest row of the set whose note contains
// the search text as typed (NoteSearchCriteria's condition, tested by the same
// matcher as SQLite's LIKE). Only a row with a note can meet it: the set's
// noted rows (RecordSet::notedPlaces) are tested from the current position
// on, so the search reads the notes there are, never a body, whatever the set.
RecordSearchResult SearchNotes(const RecordSet& records, SearchDirection direction,
                               const NoteSearchPattern& pattern);
// The same, the pattern compiled for this one search.
RecordSearchResult SearchNotes(const RecordSet& records, SearchDirection direction,
                               const QString& searchText);

} // namespace orisande
