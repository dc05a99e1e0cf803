#include "search/RecordSearch.h"

#include "book/JetPattern.h"
#include "search/QueryBuilder.h"

#include <algorithm>
#include <optional>

namespace orisande {
namespace {

// The pattern of a note search, compiled once for the searches of one text:
// the reader presses Find Next again and again.
const JetPattern& notePattern(const QString& searchText)
{
    thread_local QString compiledFor;
    thread_local std::optional<JetPattern> compiled;
    if (!compiled || compiledFor != searchText) {
        // The pattern as SQLite has it from NoteSearchCriteria's literal.
        const QString pattern = QLatin1Char('*') + SearchableText(searchText) + QLatin1Char('*');
        compiled.emplace(QString::fromUtf8(pattern.toUtf8()));
        compiledFor = searchText;
    }
    return *compiled;
}

} // namespace

RecordSearchResult SearchRecords(const RecordSet& records, SearchDirection direction,
                                 const QString& criteria)
{
    RecordSet probe(records.database());
    probe.copyRowsFrom(records);

    // From a row outside the set a next or previous find covers the whole set.
    if ((direction == SearchDirection::Next || direction == SearchDirection::Previous) &&
        !records.hasCurrentRecord())
        direction =
            direction == SearchDirection::Next ? SearchDirection::First : SearchDirection::Last;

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

RecordSearchResult SearchNotes(const RecordSet& records, SearchDirection direction,
                               const QString& searchText)
{
    QString error;
    const QVector<NotedPlace>* places = records.notedPlaces(error);
    if (!places)
        return {std::nullopt, error};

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
    const JetPattern& matcher = notePattern(searchText);
    const auto byPosition = [](const NotedPlace& place, int position) {
        return place.position < position;
    };
    if (forward) {
        auto place = std::lower_bound(places->cbegin(), places->cend(), from + 1, byPosition);
        for (; place != places->cend(); ++place) {
            if (matcher.matchesStored(place->note))
                return {RecordBookmark{records.idAt(place->position), true}, {}};
        }
        return {};
    }
    auto place = std::lower_bound(places->cbegin(), places->cend(), from, byPosition);
    while (place != places->cbegin()) {
        --place;
        if (matcher.matchesStored(place->note))
            return {RecordBookmark{records.idAt(place->position), true}, {}};
    }
    return {};
}

} // namespace orisande
