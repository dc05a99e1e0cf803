/*
 * Keeps a current position over a list of row IDs and reads the row it lands on. A move, a find
 * that matches and a bookmark go through moveTo(), which runs the before hook, sets the old row
 * aside, reads the new one, and then either runs the after hook or puts the old row back. Fields
 * are loaded into the row cache on demand: from the rows ahead while a walk is open, else from the
 * held rows or the database. Position -1 stands for BOF, and the number of rows for EOF.
 */
#include "book/records/RecordSet.h"

#include "book/file/BookDatabase.h"
#include "book/records/CriteriaSearch.h"
#include "book/records/RecordRowReading.h"
#include "book/records/RecordSourceIds.h"

#include <functional>

namespace orisande {

QString SectionCriteria(qint64 section)
{
    return QStringLiteral("ID = ") + QString::number(section);
}

RecordSet::RecordSet(BookDatabase& database) : m_database(&database) {}

int RecordSet::PositionOf(qint64 id) const
{
    return m_rows.positionOf(id);
}

QString RecordSet::databaseName() const
{
    return m_database->path();
}

void RecordSet::setRecordSource(const QString& source)
{
    m_recordSource = source;
}

bool RecordSet::Refresh()
{
    m_noMatch = false;
    m_refused = false;
    m_lastError.clear();
    // The row being left gets its pending note before the source is read again.
    if (!runBeforeChange()) {
        // setRecordSource() has already changed the name, so it is set back to the source that
        // m_rows still come from.
        m_recordSource = m_openedSource;
        return false;
    }
    // The new rows and their first row are read before anything of the old
    // ones goes: a source that cannot be read (a busy or damaged book, bad
    // SQL) leaves the set, its source and its current row as they were.
    RecordIds rows;
    RecordRow first;
    if (!ReadRecordSourceIds(*m_database, m_recordSource, rows, m_lastError) ||
        (!rows.isEmpty() &&
         !ReadRecordRow(*m_database, rows.at(0), RowFields::All, first, m_lastError))) {
        m_recordSource = m_openedSource;
        return false;
    }
    forgetCurrentRow();
    // What a walk read ahead and the noted places belong to the old list of rows and go with it.
    // The held rows stay, as they are looked up by ID.
    m_walk.forgetRows();
    m_noted.clear();
    m_openedSource = m_recordSource;
    m_rows = std::move(rows);
    // Position 0 is set for an empty set too; BOF() and EOF() test for that first, and both are
    // then true.
    m_position = 0;
    if (!m_rows.isEmpty())
        m_current.take(std::move(first));
    runAfterChange();
    return true;
}

bool RecordSet::MoveFirst()
{
    m_noMatch = false;
    return m_rows.isEmpty() || moveTo(0);
}

bool RecordSet::MoveLast()
{
    m_noMatch = false;
    return m_rows.isEmpty() || moveTo(m_rows.size() - 1);
}

bool RecordSet::MoveNext()
{
    m_noMatch = false;
    // From BOF (-1) this moves to row 0, and from the last row to EOF. At EOF it does nothing,
    // runs no hook and still returns true. Asking holds() instead of size() avoids waiting for the
    // check of the IDs while the position is among those read ahead.
    if (!m_rows.isEmpty() && (m_position < 0 || m_rows.holds(m_position)))
        return moveTo(m_position + 1);
    return true;
}

bool RecordSet::MovePrevious()
{
    m_noMatch = false;
    // From row 0 this moves to -1, which is BOF; at BOF it returns true without running a hook.
    if (!m_rows.isEmpty() && m_position >= 0)
        return moveTo(m_position - 1);
    return true;
}

bool RecordSet::FindFirst(const QString& criteria)
{
    return find(FindDirection::First, criteria);
}

bool RecordSet::FindLast(const QString& criteria)
{
    return find(FindDirection::Last, criteria);
}

bool RecordSet::FindNext(const QString& criteria)
{
    return find(FindDirection::Next, criteria);
}

bool RecordSet::FindPrevious(const QString& criteria)
{
    return find(FindDirection::Previous, criteria);
}

std::optional<int> RecordSet::seek(FindDirection direction, const QString& criteria,
                                   QString& error) const
{
    error.clear();
    const int count = m_rows.size();
    int start = 0;
    int step = 1;
    switch (direction) {
    case FindDirection::First:
        break;
    case FindDirection::Last:
        start = count - 1;
        step = -1;
        break;
    case FindDirection::Next:
        // The current row itself is left out. With 10 rows and position 4, Next starts at 5 and
        // Previous at 3; from EOF, position 10, Previous starts at 9.
        start = m_position < 0 ? 0 : m_position + 1;
        break;
    case FindDirection::Previous:
        start = m_position >= count ? count - 1 : m_position - 1;
        step = -1;
        break;
    }

    CriteriaSearch search(*m_database, m_rows, &m_held, &m_keptFind);
    const std::optional<int> found = direction == FindDirection::First
                                         ? search.findFirst(criteria)
                                         : search.find(criteria, start, step);
    if (search.failed()) {
        // An empty message is replaced because find() tells a failure from a plain miss by whether
        // the error text is empty.
        error = search.error().isEmpty() ? QStringLiteral("The search failed.") : search.error();
        return std::nullopt;
    }
    return found;
}

bool RecordSet::find(FindDirection direction, const QString& criteria)
{
    m_noMatch = false;
    m_refused = false;
    m_lastError.clear();
    const std::optional<int> found = seek(direction, criteria, m_lastError);
    if (!m_lastError.isEmpty()) {
        m_noMatch = true;
        return false;
    }
    if (found)
        return moveTo(*found);
    // The hooks run although the row stays. NoMatch is set between them, so the after hook sees
    // it, while a refusal returns with it still false.
    if (!runBeforeChange())
        return false;
    m_noMatch = true;
    runAfterChange();
    return true;
}

RecordBookmark RecordSet::Bookmark() const
{
    if (!hasCurrentRecord())
        return {};
    return {m_rows[m_position], true};
}

bool RecordSet::setBookmark(const RecordBookmark& bookmark)
{
    m_noMatch = false;
    m_refused = false;
    const int place = bookmark.valid ? PositionOf(bookmark.id) : -1;
    if (place < 0) {
        m_lastError = QStringLiteral("Not a valid bookmark.");
        return false;
    }
    return moveTo(place);
}

QVariant RecordSet::field(const QString& name) const
{
    if (!hasCurrentRecord())
        return {};
    // Any name other than the note's loads the text half, even one that is no field; the lookup
    // below then gives a null value.
    const bool note = name.compare(QLatin1String("note"), Qt::CaseInsensitive) == 0;
    if (!loadCurrentRow(note ? RowFields::Note : RowFields::Text))
        return {};
    // A walk read only the start of the body: the whole of it is read now.
    if (m_current.row().bodyIsStart &&
        name.compare(QLatin1String("body"), Qt::CaseInsensitive) == 0 &&
        !m_current.read(*m_database, m_held, m_rows[m_position], RowFields::Text, m_lastError))
        return {};
    return m_current.field(name);
}

const RecordRow* RecordSet::currentRow() const
{
    if (!hasCurrentRecord() || !loadCurrentRow(RowFields::Text))
        return nullptr;
    return &m_current.row();
}

void RecordSet::updateCachedNote(const QString& note)
{
    m_current.updateNote(note);
}

const QVector<NotedPlace>* RecordSet::notedPlaces(QString& error) const
{
    return m_noted.of(*m_database, m_rows, error);
}

bool RecordSet::moveTo(int position)
{
    m_lastError.clear();
    if (!runBeforeChange())
        return false;
    const int previous = m_position;
    // This must come before the cache is moved out and the position changes: the walk needs the
    // old row's ID together with its fields.
    if (hasCurrentRecord())
        m_walk.leave(m_rows[m_position], m_current);
    RecordRowCache previousRow = std::move(m_current);
    // Any negative position becomes -1 and any position past the rows becomes their number, so BOF
    // and EOF each have one value. With 10 rows, a move on from 9 gives 10.
    m_position = position < 0 ? -1 : m_rows.holds(position) ? position : m_rows.size();
    forgetCurrentRow();
    // Read afresh even when it is the same row: another program may have
    // changed its note. (A walk takes its rows from the runs it read.)
    if (hasCurrentRecord() && !readCurrentRow()) {
        // The row of before stays current, its fields as they were read.
        m_position = previous;
        m_current = std::move(previousRow);
        reportReadFailure(m_lastError);
        return false;
    }
    runAfterChange();
    return true;
}

// The hooks are called through copies: a hook may replace itself.
bool RecordSet::runBeforeChange()
{
    m_refused = false;
    if (!m_beforeChange)
        return true;
    if (const std::function<bool()> hook = m_beforeChange) {
        if (!hook()) {
            m_refused = true;
            m_lastError = QStringLiteral("The change of section was refused.");
            return false;
        }
    }
    return true;
}

void RecordSet::runAfterChange() const
{
    if (!m_afterChange)
        return;
    if (const std::function<void()> hook = m_afterChange)
        hook();
}

// A walk begun at BOF or EOF has no row to come back to, so it is given no ID.
void RecordSet::beginWalk(int rows, int bodyStart)
{
    m_walk.begin(rows,
                 hasCurrentRecord() ? std::optional<qint64>(m_rows[m_position]) : std::nullopt,
                 bodyStart);
}

void RecordSet::endWalk()
{
    m_walk.end();
}

void RecordSet::forgetCurrentRow() const
{
    m_current.clear();
}

void RecordSet::reportReadFailure(const QString& error)
{
    if (const std::function<void(const QString&)> hook = m_readFailed)
        hook(error);
}

bool RecordSet::readCurrentRow() const
{
    if (!hasCurrentRecord())
        return false;
    // With neither half loaded, one read brings both. Otherwise each half is asked for by itself,
    // and the one already there costs nothing.
    if (!m_current.holds(RowFields::Text) && !m_current.holds(RowFields::Note))
        return loadCurrentRow(RowFields::All);
    return loadCurrentRow(RowFields::Text) && loadCurrentRow(RowFields::Note);
}

// A read that fails leaves the fields read before as they were and names the
// failure in lastError(). A walk takes its rows from the runs it read.
bool RecordSet::loadCurrentRow(RowFields fields) const
{
    if (m_current.holds(fields))
        return true;
    // The caller must have made sure of a current row, as its position is used unchecked. A row
    // from the walk is whole, so it fills both halves whichever was asked for; when the walk has
    // none to give, the row is read by itself.
    if (m_walk.isWalking()) {
        if (std::optional<RecordRow> row = m_walk.take(*m_database, m_held, m_rows, m_position)) {
            m_current.take(std::move(*row));
            return true;
        }
    }
    return m_current.read(*m_database, m_held, m_rows[m_position], fields, m_lastError);
}

} // namespace orisande
