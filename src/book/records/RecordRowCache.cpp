#include "book/records/RecordRowCache.h"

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

bool RecordRowCache::read(BookDatabase& database, qint64 id, RowFields fields, QString& error)
{
    if (!ReadRecordRow(database, id, fields, m_row, error))
        return false;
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
    // The row holds a handful of fields under lower-case names.
    for (auto field = m_row.cbegin(); field != m_row.cend(); ++field) {
        if (field.key().compare(name, Qt::CaseInsensitive) == 0)
            return field.value();
    }
    return {};
}

void RecordRowCache::updateNote(const QString& note)
{
    if (!m_noteLoaded)
        return;
    m_noteUpdated = true;
    const auto it = m_row.find(QStringLiteral("note"));
    if (it != m_row.end())
        *it = note.isEmpty() ? QVariant() : QVariant(note);
}

void RecordRowCache::clear()
{
    m_textLoaded = false;
    m_noteLoaded = false;
    m_noteUpdated = false;
    m_row.clear();
}

} // namespace orisande
