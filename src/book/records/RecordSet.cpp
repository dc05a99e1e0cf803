#include "book/records/RecordSet.h"

#include "book/file/BookDatabase.h"
#include "book/records/CriteriaSearch.h"
#include "book/records/RecordRowReading.h"
#include "book/records/RecordSourceIds.h"

#include <algorithm>
#include <functional>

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
        m_recordSource = m_openedSource;
        return false;
    }
    // The new rows and their first row are read before anything of the old
    // ones goes: a source that cannot be read (a busy or damaged book, bad
    // SQL) leaves the set, its source and its current row as they were.
    QVector<qint64> ids;
    RecordRow first;
    if (!ReadRecordSourceIds(*m_database, m_recordSource, ids, m_lastError) ||
        (!ids.isEmpty() &&
         !ReadRecordRow(*m_database, ids.constFirst(), RowFields::All, first, m_lastError))) {
        m_recordSource = m_openedSource;
        return false;
    }
    forgetCurrentRow();
    m_walkAhead.clear();
    m_walkStartKept = false;
    m_walkStartRow.clear();
    m_notedFrom.reset();
    m_notedPlaces.clear();
    m_openedSource = m_recordSource;
    m_rows = RecordIds(std::move(ids), IsWholeTableSource(m_recordSource));
    m_position = 0;
    if (!m_rows.isEmpty()) {
        m_row = std::move(first);
        m_textLoaded = true;
        m_noteLoaded = true;
    }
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
    if (found == -2) {
        m_lastError = search.error();
        m_noMatch = true;
        return false;
    }
    if (found >= 0)
        return moveTo(found);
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
    const bool note = name.compare(QLatin1String("note"), Qt::CaseInsensitive) == 0;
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
    if (!m_noteLoaded)
        return;
    m_noteUpdated = true;
    const auto it = m_row.find(QStringLiteral("note"));
    if (it != m_row.end())
        *it = note.isEmpty() ? QVariant() : QVariant(note);
}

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
    const int previous = m_position;
    const RecordRow previousRow = m_row;
    const bool previousTextLoaded = m_textLoaded;
    const bool previousNoteLoaded = m_noteLoaded;
    const bool previousNoteUpdated = m_noteUpdated;
    keepWalkStartRow();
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
    if (m_walkDepth == 0 || !m_walkStarted || !hasCurrentRecord() ||
        m_rows[m_position] != m_walkStartId || !m_textLoaded || !m_noteLoaded || m_noteUpdated)
        return;
    m_walkStartRow = m_row;
    m_walkStartKept = true;
}

bool RecordSet::takeWalkRow() const
{
    const qint64 id = m_rows[m_position];
    if (m_walkStartKept && id == m_walkStartId) {
        m_row = std::move(m_walkStartRow);
        m_walkStartRow.clear();
        m_walkStartKept = false;
        m_textLoaded = true;
        m_noteLoaded = true;
        return true;
    }
    auto row = m_walkAhead.find(id);
    if (row == m_walkAhead.end()) {
        readWalkRun();
        row = m_walkAhead.find(id);
        if (row == m_walkAhead.end())
            return false;
    }
    m_row = std::move(*row);
    m_walkAhead.erase(row);
    m_textLoaded = true;
    m_noteLoaded = true;
    return true;
}

// The rows from the current one on, as many as the walk expects (at most
// MaxWalkRun).
void RecordSet::readWalkRun() const
{
    const int wanted = std::clamp(m_walkRows, 1, MaxWalkRun);
    const int last = std::min(m_rows.size(), m_position + wanted) - 1;
    m_walkAhead = ReadRecordRun(*m_database, m_rows, m_position, last);
}

void RecordSet::forgetCurrentRow() const
{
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
    if (!m_textLoaded && !m_noteLoaded)
        return loadCurrentRow(RowFields::All);
    return loadCurrentRow(RowFields::Text) && loadCurrentRow(RowFields::Note);
}

// A read that fails leaves the fields read before as they were and names the
// failure in lastError().
bool RecordSet::loadCurrentRow(RowFields fields) const
{
    const bool note = fields == RowFields::Note;
    const bool loaded = fields == RowFields::All ? m_textLoaded && m_noteLoaded
                        : note                   ? m_noteLoaded
                                                 : m_textLoaded;
    if (loaded || (m_walkDepth > 0 && takeWalkRow()))
        return true;
    if (!ReadRecordRow(*m_database, m_rows[m_position], fields, m_row, m_lastError))
        return false;
    if (fields != RowFields::Note)
        m_textLoaded = true;
    if (fields != RowFields::Text)
        m_noteLoaded = true;
    return true;
}

} // namespace orisande
