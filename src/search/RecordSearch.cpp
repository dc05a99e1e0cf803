#include "search/RecordSearch.h"

#include "book/BookDatabase.h"
#include "book/SqliteStatement.h"

#include <sqlite3.h>

namespace orisande {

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
                               const QString& criteria)
{
    // "note IS NOT NULL" lets the engine read the index of noted rows alone.
    const QString sql =
        QStringLiteral("SELECT ID FROM tblMain WHERE note IS NOT NULL AND (%1)").arg(criteria);
    SqliteStatement* prepared = records.database().preparedStatement(sql);
    if (!prepared || prepared->hasTrailingStatement()) {
        const SqliteStatement failed(records.database().handle(), sql);
        return {std::nullopt, failed.isValid()
                                  ? QStringLiteral("The criteria must be one condition.")
                                  : failed.error()};
    }
    SqliteStatement& statement = *prepared;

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
    int best = -1;
    int rc = SQLITE_DONE;
    while ((rc = statement.step()) == SQLITE_ROW) {
        const int position = records.PositionOf(sqlite3_column_int64(statement.get(), 0));
        if (position < 0 || (forward ? position <= from : position >= from))
            continue;
        if (best < 0 || (forward ? position < best : position > best))
            best = position;
    }
    statement.reset();
    if (rc != SQLITE_DONE)
        return {std::nullopt, statement.error()};
    if (best < 0)
        return {};
    return {RecordBookmark{records.idAt(best), true}, {}};
}

} // namespace orisande
