/*
 * Turns a find text and a record source into positions between 0 and 1, sent with marksFound.
 * follow() answers at once when no text has to be looked for; otherwise scanSome() works through
 * the rows in timer slices, gathers ids in m_found and passes them to finish(). A new follow()
 * with other input drops the search under way.
 */
#include "search/ui/SectionMarkFinder.h"

#include "book/file/BookSchema.h"
#include "book/records/RecordSet.h"

#include <QElapsedTimer>
#include <algorithm>

namespace orisande {
namespace {

// Marks start with a find text of two characters, as the page's highlights do.
constexpr qsizetype ShortestMarkedText = 2;
constexpr int RowsPerRun = 16;
// How long a search runs before the window's events go through again.
constexpr qint64 SliceNanoseconds = 4'000'000;

} // namespace

SectionMarkFinder::SectionMarkFinder(BookDatabase& database, QObject* parent)
    : QObject(parent), m_database(database)
{
    setObjectName(QStringLiteral("sectionMarkFinder"));
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &SectionMarkFinder::scanSome);
}

SectionMarkFinder::~SectionMarkFinder() = default;

void SectionMarkFinder::follow(const QString& findText, const QString& recordSource,
                               const std::function<FindAllRows()>& rows)
{
    const QString text = findText.size() >= ShortestMarkedText ? findText : QString();
    // The same input leaves a running search alone. m_following lets the very first call through,
    // even with a text and source equal to the empty initial ones.
    if (m_following && text == m_text && recordSource == m_source)
        return;
    m_following = true;
    m_text = text;
    m_source = recordSource;
    // Timer, scan and ids gathered so far go together, so nothing of the old search gets into the
    // new marks.
    m_next.stop();
    m_scan.reset();
    m_found.clear();
    const bool query = recordSource != BookTableName;
    if (text.isEmpty() && !query) {
        Q_EMIT marksFound({}, 0);
        return;
    }
    FindAllRows shown = rows();
    // A query without a find text needs no scan: its own rows are the sections to mark.
    if (text.isEmpty()) {
        finish(shown.ids);
        return;
    }
    m_scan = std::make_unique<PlaceScan>(m_database, std::move(shown.ids), shown.wholeTable, text,
                                         PlaceScan::Extent::FirstPlaces);
    m_next.start();
}

void SectionMarkFinder::scanSome()
{
    if (!m_scan)
        return;
    QElapsedTimer slice;
    slice.start();
    QVector<FoundPlace> found;
    // The clock is read between runs of 16 rows, so a slice can last longer than 4 ms by the rest
    // of one run.
    while (!m_scan->atEnd() && slice.nsecsElapsed() < SliceNanoseconds)
        m_scan->scan(RowsPerRun, found);
    for (const FoundPlace& place : std::as_const(found))
        m_found.append(place.id);
    if (!m_scan->atEnd()) {
        m_next.start();
        return;
    }
    // The scan ends before the signal goes out, so a slot called directly finds isSearching()
    // false. The ids are moved to a local for the same reason: such a slot may call follow(),
    // which clears m_found.
    m_scan.reset();
    const QVector<qint64> ids = std::move(m_found);
    m_found.clear();
    finish(ids);
}

void SectionMarkFinder::finish(const QVector<qint64>& ids)
{
    QVector<double> places;
    places.reserve(ids.size());
    for (const qint64 id : ids)
        places.append(placeInBook(id));
    Q_EMIT marksFound(places, int(ids.size()));
}

double SectionMarkFinder::placeInBook(qint64 id)
{
    // The book's order is read at the first id that needs it and then kept for later searches. If
    // the read fails the table stays empty, and the next id tries again.
    if (m_bookPositions.isEmpty()) {
        RecordSet book(m_database);
        book.setRecordSource(BookTableName);
        if (book.Refresh()) {
            m_bookRows = book.RecordCount();
            m_bookPositions.reserve(m_bookRows);
            for (int position = 0; position < m_bookRows; ++position)
                m_bookPositions.insert(book.idAt(position), position);
        }
    }
    const int position = m_bookPositions.value(id, 0);
    // In a book of 101 sections position 25 gives 0.25. A single section gives 0, which avoids
    // dividing by zero; an id not in the table counts as position 0.
    return m_bookRows > 1 ? double(position) / double(m_bookRows - 1) : 0.0;
}

} // namespace orisande
