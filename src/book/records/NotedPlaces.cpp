/*
 * Translates the book's noted rows into positions within a record set, sorted by position, and
 * reuses the result while the database returns the same list object. Only that list is compared,
 * not the record set, so clear() is needed when the set's rows change.
 */
#include "book/records/NotedPlaces.h"

#include "book/file/BookDatabase.h"
#include "book/records/RecordIds.h"

#include <algorithm>

namespace orisande {

const QVector<NotedPlace>* NotedPlaces::of(BookDatabase& database, const RecordIds& rows,
                                           QString& error)
{
    const NotedRowsResult noted = database.notedRows();
    if (!noted.rows) {
        error = noted.error;
        return nullptr;
    }
    if (noted.rows != m_from) {
        m_places.clear();
        for (const NotedRow& row : *noted.rows) {
            // Noted rows outside the record set give -1 and are left out.
            const int position = rows.positionOf(row.id);
            if (position >= 0)
                m_places.append({position, row.note});
        }
        std::sort(m_places.begin(), m_places.end(),
                  [](const NotedPlace& a, const NotedPlace& b) { return a.position < b.position; });
        m_from = noted.rows;
    }
    return &m_places;
}

void NotedPlaces::clear()
{
    m_from.reset();
    m_places.clear();
}

} // namespace orisande
