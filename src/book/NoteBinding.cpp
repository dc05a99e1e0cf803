/*
 * Holds the text of one note and writes it back through the database when it was edited. reload()
 * ties the text to the current record's ID, setEditedText() marks it dirty, and the hook or
 * flush() hands it to write(). The record set must outlive the binding, whose destructor still
 * calls it.
 */
#include "book/NoteBinding.h"

#include "book/BookDatabase.h"
#include "book/RecordSet.h"

namespace orisande {
namespace {

QString withCrLf(const QString& text)
{
    // CR LF must become LF first, or the lone CR step would turn each pair into two breaks.
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    result.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return result;
}

} // namespace

NoteBinding::NoteBinding(RecordSet& records) : m_records(records)
{
    m_records.setBeforeChange([this] { writeBeforeChange(); });
}

NoteBinding::~NoteBinding()
{
    m_records.setBeforeChange(nullptr);
}

void NoteBinding::reload()
{
    const RecordBookmark current = m_records.Bookmark();
    m_dirty = false;
    m_writeRefused = false;
    m_bound = current.valid;
    m_boundId = current.id;
    m_text = m_bound ? m_records.field(QStringLiteral("note")).toString() : QString();
    m_loadedText = m_text;
}

void NoteBinding::setEditedText(const QString& text)
{
    m_text = withCrLf(text);
    m_dirty = m_bound && m_text != withCrLf(m_loadedText);
    m_writeRefused = false;
}

QString NoteBinding::flush()
{
    return m_dirty ? write() : QString();
}

void NoteBinding::writeBeforeChange()
{
    if (!m_dirty || m_writeRefused)
        return;
    const QString error = write();
    if (error.isEmpty())
        return;
    m_writeRefused = true;
    if (m_writeFailed)
        m_writeFailed(error);
}

QString NoteBinding::write()
{
    m_lastWriteError = m_records.database().writeNote(m_boundId, m_text);
    if (!m_lastWriteError.isEmpty())
        return m_lastWriteError;
    m_dirty = false;
    m_loadedText = m_text;
    const RecordBookmark current = m_records.Bookmark();
    // The cache belongs to the current row, which need not be the row just written.
    if (current.valid && current.id == m_boundId)
        m_records.updateCachedNote(m_text);
    return {};
}

} // namespace orisande
