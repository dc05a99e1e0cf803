/*
 * Keeps the ordered row IDs of a record source and a position among them, and reads the fields of
 * the current row from SQLite on demand. Moves, bookmarks and successful finds all pass through
 * moveTo(), which runs the before hook, changes the position, reads the row and runs the after
 * hook. The field cache is mutable, so const readers such as field() can fill it. During a walk,
 * loadCurrentRow() takes rows from a store read ahead and falls back to single reads.
 */
#include "book/RecordSet.h"

#include "book/BookDatabase.h"
#include "book/BookSchema.h"
#include "book/CriteriaSearch.h"
#include "book/RecordSourceIds.h"
#include "book/SqliteStatement.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <sqlite3.h>

namespace orisande {
namespace {

// The most rows a walk reads ahead in one statement.
constexpr int MaxWalkRun = 64;

} // namespace

QString SectionCriteria(qint64 section)
{
    return QStringLiteral("ID = ") + QString::number(section);
}

RecordSet::RecordSet(BookDatabase& database) : m_database(&database) {}

int RecordSet::PositionOf(qint64 id) const
{
    return m_rows.positionOf(id);
}

void RecordSet::copyRowsFrom(const RecordSet& other)
{
    m_recordSource = other.m_recordSource;
    m_rows = other.m_rows;
    m_position = other.m_position;
    m_noMatch = false;
    m_lastError.clear();
    // The noted places are positions in the old rows, so they must be built anew for the copied
    // ones.
    m_notedFrom.reset();
    m_notedPlaces.clear();
    forgetCurrentRow();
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
        // setRecordSource() only stores the name. After a refusal the rows still come from the
        // source opened last, so the name goes back to match them.
        m_recordSource = m_openedSource;
        return false;
    }
    forgetCurrentRow();
    // forgetCurrentRow() keeps the rows read ahead while a walk is open, so they are dropped here
    // explicitly.
    m_walkAhead.clear();
    m_walkStartKept = false;
    m_walkStartRow.clear();
    m_notedFrom.reset();
    m_notedPlaces.clear();
    // Emptied before the read, so a source that fails to open leaves a set that is at both BOF and
    // EOF.
    m_rows = {};
    m_position = 0;
    m_openedSource = m_recordSource;

    QVector<qint64> ids;
    if (!ReadRecordSourceIds(*m_database, m_recordSource, ids, m_lastError))
        return false;
    m_rows = RecordIds(std::move(ids), IsWholeTableSource(m_recordSource));
    if (!m_rows.isEmpty() && !readCurrentRow()) {
        // No row is shown that could not be read; the caller reports it.
        m_rows = {};
        return false;
    }
    runAfterChange();
    return true;
}

bool RecordSet::MoveFirst()
{
    m_noMatch = false;
    // An empty set has nowhere to go: the call succeeds and runs no hook.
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
    // With 3 rows, a move from position 2 goes to 3, which is EOF. Another call there succeeds but
    // neither moves nor runs the hooks.
    if (!m_rows.isEmpty() && m_position < m_rows.size())
        return moveTo(m_position + 1);
    return true;
}

bool RecordSet::MovePrevious()
{
    m_noMatch = false;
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

bool RecordSet::find(FindDirection direction, const QString& criteria)
{
    m_noMatch = false;
    m_refused = false;
    m_lastError.clear();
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
        // From position 4 the search starts at 5, so the current row itself is not tested; from
        // BOF it starts at 0.
        start = m_position < 0 ? 0 : m_position + 1;
        break;
    case FindDirection::Previous:
        start = m_position >= count ? count - 1 : m_position - 1;
        step = -1;
        break;
    }

    CriteriaSearch search(*m_database, m_rows);
    const int found = direction == FindDirection::First ? search.findFirst(criteria)
                                                        : search.find(criteria, start, step);
    // An error in the criteria returns before any hook runs, so the current row and a pending note
    // stay untouched.
    if (found == -2) {
        m_lastError = search.error();
        m_noMatch = true;
        return false;
    }
    // A hit on the row that is already current is a move too: the hooks run and the row is read
    // again.
    if (found >= 0)
        return moveTo(found);
    if (!runBeforeChange())
        return false;
    // Set only once the before hook has agreed, so a refused find leaves NoMatch() false, and set
    // ahead of the after hook, which can ask for it.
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
    // An unknown or invalid token is turned down before moveTo(), so no hook runs and the position
    // stays.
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
    const bool note = name.compare(QLatin1String("note"), Qt::CaseInsensitive) == 0;
    // Null is also returned when the read fails; lastError() then tells why.
    if (!loadCurrentRow(note ? RowFields::Note : RowFields::Text))
        return {};
    // The row holds a handful of fields under lower-case names.
    for (auto field = m_row.cbegin(); field != m_row.cend(); ++field) {
        if (field.key().compare(name, Qt::CaseInsensitive) == 0)
            return field.value();
    }
    return {};
}

void RecordSet::updateCachedNote(const QString& note)
{
    // A note not read yet needs no update, as its first read fetches what is stored.
    if (!m_noteLoaded)
        return;
    // Keeps keepWalkStartRow() from saving this row as it was read. An empty note is cached as a
    // null value.
    m_noteUpdated = true;
    const auto it = m_row.find(QStringLiteral("note"));
    if (it != m_row.end())
        *it = note.isEmpty() ? QVariant() : QVariant(note);
}

// Lists the rows of this set that have a note, by ascending position. The list is rebuilt only
// when the database gives other noted rows than last time. The returned pointer leads to a member,
// so its contents change with a later rebuild, Refresh() or copyRowsFrom(). Null means an error,
// put into the argument.
const QVector<NotedPlace>* RecordSet::notedPlaces(QString& error) const
{
    const NotedRowsResult noted = m_database->notedRows();
    if (!noted.rows) {
        error = noted.error;
        return nullptr;
    }
    if (noted.rows != m_notedFrom) {
        m_notedPlaces.clear();
        for (const NotedRow& row : *noted.rows) {
            const int position = PositionOf(row.id);
            // The database reports noted rows of the whole book; those outside this record source
            // are left out.
            if (position >= 0)
                m_notedPlaces.append({position, row.note});
        }
        std::sort(m_notedPlaces.begin(), m_notedPlaces.end(),
                  [](const NotedPlace& a, const NotedPlace& b) { return a.position < b.position; });
        m_notedFrom = noted.rows;
    }
    return &m_notedPlaces;
}

bool RecordSet::moveTo(int position)
{
    m_lastError.clear();
    if (!runBeforeChange())
        return false;
    // Saved after the before hook, because that hook may write the note and update the cached row.
    // A copy made earlier would bring the old note back after a failed read.
    const int previous = m_position;
    const QHash<QString, QVariant> previousRow = m_row;
    const bool previousTextLoaded = m_textLoaded;
    const bool previousNoteLoaded = m_noteLoaded;
    const bool previousNoteUpdated = m_noteUpdated;
    // Must come before the position changes and the cache is cleared, as it looks at the row being
    // left.
    keepWalkStartRow();
    // One place before the first row and one past the last are allowed; they stand for BOF and EOF
    // and need no read.
    m_position = qBound(-1, position, m_rows.size());
    forgetCurrentRow();
    // Read afresh even when it is the same row: another program may have
    // changed its note. (A walk takes its rows from the runs it read.)
    if (hasCurrentRecord() && !readCurrentRow()) {
        // The row of before stays current, its fields as they were read.
        m_position = previous;
        m_row = previousRow;
        m_textLoaded = previousTextLoaded;
        m_noteLoaded = previousNoteLoaded;
        m_noteUpdated = previousNoteUpdated;
        reportReadFailure(m_lastError);
        return false;
    }
    runAfterChange();
    return true;
}

// The hooks are called through copies: a hook may replace itself.
bool RecordSet::runBeforeChange()
{
    // Tells a refusal by the hook apart from an engine error, since both make the caller return
    // false. Without a hook every change is allowed.
    m_refused = false;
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
    if (const std::function<void()> hook = m_afterChange)
        hook();
}

void RecordSet::beginWalk(int rows)
{
    // Only the outermost walk records where it began. A nested one can just raise the expected
    // run: 10 outside and 30 inside gives 30 until the outermost walk ends.
    if (m_walkDepth++ == 0) {
        m_walkStarted = hasCurrentRecord();
        m_walkStartId = m_walkStarted ? m_rows[m_position] : 0;
    }
    m_walkRows = std::max(m_walkRows, rows);
}

void RecordSet::endWalk()
{
    if (--m_walkDepth > 0)
        return;
    // Puts the depth back to 0 even after a surplus call has taken it below.
    m_walkDepth = 0;
    m_walkRows = 0;
    m_walkAhead.clear();
    m_walkStarted = false;
    m_walkStartKept = false;
    m_walkStartRow.clear();
}

// A walk ends where it began (the page composition, the headers index): the
// row it began on is kept as it was read when it is left, unless the binding
// wrote its note.
void RecordSet::keepWalkStartRow()
{
    // The row is kept only when both text and note were read, because takeWalkRow() marks both as
    // loaded when it gives the row back.
    if (m_walkDepth == 0 || !m_walkStarted || !hasCurrentRecord() ||
        m_rows[m_position] != m_walkStartId || !m_textLoaded || !m_noteLoaded || m_noteUpdated)
        return;
    m_walkStartRow = m_row;
    m_walkStartKept = true;
}

bool RecordSet::takeWalkRow() const
{
    const qint64 id = m_rows[m_position];
    // The kept row is tried first, so coming back to the start of the walk costs no statement. It
    // is handed out once and kept again when the row is next left.
    if (m_walkStartKept && id == m_walkStartId) {
        m_row = std::move(m_walkStartRow);
        m_walkStartRow.clear();
        m_walkStartKept = false;
        m_textLoaded = true;
        m_noteLoaded = true;
        return true;
    }
    auto row = m_walkAhead.find(id);
    // Reaching a row outside the store replaces the whole store with a run starting there. If the
    // row is still missing, false sends loadCurrentRow() to read it singly and name the error.
    if (row == m_walkAhead.end()) {
        readWalkRun();
        row = m_walkAhead.find(id);
        if (row == m_walkAhead.end())
            return false;
    }
    m_row = std::move(*row);
    // Each row is handed out once, so a second visit in the same walk reads a new run.
    m_walkAhead.erase(row);
    m_textLoaded = true;
    m_noteLoaded = true;
    return true;
}

// The rows from the current one on, as many as the walk expects (at most
// MaxWalkRun): a range of IDs when the set is the whole book in ID order, a
// list of them otherwise (its length rounded up to a power of two, the last ID
// repeated, so that few statements serve every run).
void RecordSet::readWalkRun() const
{
    m_walkAhead.clear();
    const int count = m_rows.size();
    const int wanted = std::clamp(m_walkRows, 1, MaxWalkRun);
    // Stops at the end of the set: from position 95 of 100 with 10 wanted, last is 99 and the run
    // has 5 rows.
    const int last = std::min(count, m_position + wanted) - 1;
    const QString fields = QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain WHERE ");
    SqliteStatement* statement = nullptr;
    if (m_rows.isWholeTableInIdOrder()) {
        statement = m_database->preparedStatement(fields + QStringLiteral("ID BETWEEN ?1 AND ?2"));
        if (!statement)
            return;
        statement->bind(1, m_rows[m_position]);
        statement->bind(2, m_rows[last]);
    } else {
        // Five rows give a size of 8, and the binding below fills ?6 to ?8 with the last ID. A
        // repeated ID inside IN adds no row. As MaxWalkRun is itself a power of two, the list
        // never exceeds it.
        int size = 1;
        while (size < last - m_position + 1)
            size *= 2;
        QString list = QStringLiteral("?1");
        for (int i = 2; i <= size; ++i)
            list += QStringLiteral(",?") + QString::number(i);
        statement = m_database->preparedStatement(fields + QStringLiteral("ID IN (") + list + u')');
        if (!statement)
            return;
        for (int i = 0; i < size; ++i)
            statement->bind(i + 1, m_rows[std::min(m_position + i, last)]);
    }
    QStringList names; // the fields' names as the rows hold them
    for (int column = 0; column < statement->columnCount(); ++column)
        names.append(statement->columnName(column).toLower());
    int rc = SQLITE_DONE;
    while ((rc = statement->step()) == SQLITE_ROW) {
        QHash<QString, QVariant> row;
        row.reserve(names.size());
        for (int column = 0; column < names.size(); ++column)
            row.insert(names.at(column), statement->value(column));
        // Stored by ID, so the order in which SQLite returns the rows does not matter.
        m_walkAhead.insert(row.value(QStringLiteral("id")).toLongLong(), row);
    }
    statement->reset();
    // A run that broke off is dropped whole; the single read that follows reports the failure if
    // it persists.
    if (rc != SQLITE_DONE)
        m_walkAhead.clear();
}

void RecordSet::forgetCurrentRow() const
{
    // Outside a walk nothing may be served from rows read earlier; inside one the store must
    // survive each move.
    if (m_walkDepth == 0)
        m_walkAhead.clear();
    m_textLoaded = false;
    m_noteLoaded = false;
    m_noteUpdated = false;
    m_row.clear();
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
    // With nothing cached, one statement reads the whole row. Otherwise only the missing part is
    // read, as loadCurrentRow() returns at once for a part it already has.
    if (!m_textLoaded && !m_noteLoaded)
        return loadCurrentRow(RowFields::All);
    return loadCurrentRow(RowFields::Text) && loadCurrentRow(RowFields::Note);
}

// A row is read whole in one statement; a note read by itself comes from the
// note index when the book has it, so reading it never walks through the long
// body stored before it in the row. A read that fails leaves the fields read
// before as they were and names the failure in lastError().
bool RecordSet::loadCurrentRow(RowFields fields) const
{
    const bool note = fields == RowFields::Note;
    const bool loaded = fields == RowFields::All ? m_textLoaded && m_noteLoaded
                        : note                   ? m_noteLoaded
                                                 : m_textLoaded;
    // The caller must have made sure of a current record, as the position is used as an index from
    // here on. A row taken from the walk brings text and note together, whatever was asked for.
    if (loaded || (m_walkDepth > 0 && takeWalkRow()))
        return true;
    const qint64 id = m_rows[m_position];
    SqliteStatement* statement = nullptr;
    if (fields == RowFields::All)
        statement = m_database->preparedStatement(
            QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain WHERE ID = ?1"));
    else if (!note)
        statement = m_database->preparedStatement(
            QStringLiteral("SELECT ID, page, roman, body FROM tblMain WHERE ID = ?1"));
    else if (m_database->hasNoteIndex())
        statement = m_database->preparedStatement(
            QStringLiteral("SELECT note FROM tblMain INDEXED BY %1 WHERE ID = ?1")
                .arg(NoteIndexName));
    // Reached without a note index, and also when the indexed statement could not be prepared:
    // INDEXED BY makes SQLite fail rather than choose another plan.
    if (note && !statement)
        statement =
            m_database->preparedStatement(QStringLiteral("SELECT note FROM tblMain WHERE ID = ?1"));
    if (!statement) {
        m_lastError = m_database->readFailure(sqlite3_errcode(m_database->handle()));
        return false;
    }
    statement->bind(1, id);
    const int rc = statement->step();
    if (rc == SQLITE_ROW) {
        // Inserting by name adds to the fields already cached, so a note read later joins the text
        // in the same row.
        for (int column = 0; column < statement->columnCount(); ++column)
            m_row.insert(statement->columnName(column).toLower(), statement->value(column));
    }
    // Ends the read before the result is judged, so the prepared statement is not left open on the
    // error paths; rc keeps the outcome.
    statement->reset();
    // Done without a row means the ID was listed when the source was opened but has since gone
    // from the table.
    if (rc == SQLITE_DONE) {
        m_lastError = QStringLiteral("Section %1 is no longer in the book \"%2\".")
                          .arg(id)
                          .arg(m_database->path());
        return false;
    }
    if (rc != SQLITE_ROW) {
        m_lastError = m_database->readFailure(rc);
        return false;
    }
    // A read of all fields passes both tests and sets both flags.
    if (fields != RowFields::Note)
        m_textLoaded = true;
    if (fields != RowFields::Text)
        m_noteLoaded = true;
    return true;
}

} // namespace orisande
