/*
 * Holds one row's fields in two halves, text and note, each with its own loaded flag: a read tries
 * the held rows first, then the database, and marks just the halves it filled.
 */
#include "book/records/RecordRowCache.h"

#include "book/records/HeldRows.h"

namespace orisande {

bool RecordRowCache::holds(RowFields fields) const
{
    switch (fields) {
    case RowFields::Text:
        return m_textLoaded;
    case RowFields::Note:
        return m_noteLoaded;
    case RowFields::All:
        return m_textLoaded && m_noteLoaded;
    }
    return false;
}

bool RecordRowCache::read(BookDatabase& database, HeldRows& held, qint64 id, RowFields fields,
                          QString& error)
{
    if (std::optional<RecordRow> row = held.row(database, id)) {
        take(std::move(*row));
        return true;
    }
    std::optional<BookFileHeader> header;
    if (!ReadRecordRow(database, id, fields, m_row, error, &header))
        return false;
    // A row is handed on only when it was read whole and its header has a value; the header goes
    // along with it.
    if (fields == RowFields::All && header)
        held.keep(m_row, *header);
    if (fields != RowFields::Note)
        m_textLoaded = true;
    if (fields != RowFields::Text)
        m_noteLoaded = true;
    return true;
}

void RecordRowCache::take(RecordRow row)
{
    m_row = std::move(row);
    m_textLoaded = true;
    m_noteLoaded = true;
}

QVariant RecordRowCache::field(const QString& name) const
{
    return m_row.value(name);
}

void RecordRowCache::updateNote(const QString& note)
{
    if (!m_noteLoaded)
        return;
    // From here isWholeAsRead() is false until clear(). An empty note becomes a null QVariant, the
    // same as a NULL read from the book.
    m_noteUpdated = true;
    m_row.note = note.isEmpty() ? QVariant() : QVariant(note);
}

void RecordRowCache::clear()
{
    m_textLoaded = false;
    m_noteLoaded = false;
    m_noteUpdated = false;
    m_row = {};
}

} // namespace orisande
