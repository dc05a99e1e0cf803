/*
 * Ties the text of a note box to the current row's note and saves an edit before the records
 * change. reload() takes the note, setEditedText() marks it as edited, and flush() or the hook on
 * RecordSet calls write(). That hands over the note as loaded, so a change by another program is
 * noticed; resolve() then picks a text and settle() makes the outcome the new base.
 */
#include "book/notes/NoteBinding.h"

#include "book/file/BookDatabase.h"
#include "book/records/RecordSet.h"
#include "common/LineBreaks.h"

namespace orisande {
namespace {

// A stored note that keeps changing under every attempt is given up after
// this many questions.
constexpr int MostConflictRounds = 3;

QString noteText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QString JoinedNotes(const QString& mine, const QString& stored)
{
    return mine + QStringLiteral("\r\n\r\n") + stored;
}

NoteBinding::NoteBinding(RecordSet& records) : m_records(records)
{
    m_records.setBeforeChange([this] { return writeBeforeChange(); });
}

NoteBinding::~NoteBinding()
{
    // The hook captures this, so it must not outlive the binding.
    m_records.setBeforeChange(nullptr);
}

// An unsaved edit is dropped here, so it has to be flushed before.
void NoteBinding::reload()
{
    const RecordBookmark current = m_records.Bookmark();
    m_dirty = false;
    m_bound = current.valid && m_records.readCurrentRow();
    m_boundId = m_bound ? current.id : 0;
    m_loadedNote = m_bound ? m_records.field(QStringLiteral("note")) : QVariant();
    m_text = noteText(m_loadedNote);
    m_loadedText = m_text;
}

void NoteBinding::setEditedText(const QString& text)
{
    m_text = ToCrLf(text);
    // Both sides are compared with CR LF, so a stored note with bare line feeds does not count as
    // edited.
    m_dirty = m_bound && m_text != ToCrLf(m_loadedText);
}

QString NoteBinding::flush()
{
    return m_dirty ? write() : QString();
}

bool NoteBinding::writeBeforeChange()
{
    if (!m_dirty)
        return true;
    const QString error = write();
    if (error.isEmpty())
        return true;
    if (m_writeFailed)
        m_writeFailed(error);
    // Refuses the change; the edit stays dirty and can be tried again.
    return false;
}

QString NoteBinding::write()
{
    BookDatabase& book = m_records.database();
    QString text = m_text;
    QVariant expected = m_loadedNote;
    for (int round = 0; round < MostConflictRounds; ++round) {
        const NoteWriteResult result = book.writeNoteOver(m_boundId, text, expected);
        switch (result.outcome) {
        case NoteWriteResult::Outcome::Written:
            settle(text, text.isEmpty() ? QVariant() : QVariant(text));
            return {};
        case NoteWriteResult::Outcome::Failed:
            m_lastWriteError = result.error;
            return m_lastWriteError;
        case NoteWriteResult::Outcome::Changed:
            break;
        }
        const QString stored = noteText(result.storedNote);
        // The other program wrote the same text, so nothing is left to write.
        if (ToCrLf(stored) == text) {
            settle(stored, result.storedNote);
            return {};
        }
        switch (resolve(stored)) {
        case NoteConflictChoice::KeepStored:
            settle(stored, result.storedNote);
            return {};
        case NoteConflictChoice::KeepMine:
            text = m_text;
            break;
        case NoteConflictChoice::KeepBoth:
            // Joined from m_text, not from text, so rounds do not pile up: mine A with stored B
            // gives A and B, and if C is stored meanwhile, A and C.
            text = JoinedNotes(m_text, stored);
            break;
        }
        expected = result.storedNote;
    }
    m_lastWriteError = QStringLiteral("The note could not be saved: another program keeps "
                                      "changing the note of section %1.")
                           .arg(m_boundId);
    return m_lastWriteError;
}

NoteConflictChoice NoteBinding::resolve(const QString& stored) const
{
    // A blank put into an empty note box by the program itself is no note of
    // the reader's to defend.
    if (m_text == QStringLiteral(" ") && m_loadedText.isEmpty())
        return NoteConflictChoice::KeepStored;
    // With nobody to ask, neither text is lost.
    if (!m_resolveConflict)
        return NoteConflictChoice::KeepBoth;
    return m_resolveConflict(NoteConflict{m_boundId, m_text, stored});
}

void NoteBinding::settle(const QString& text, const QVariant& storedValue)
{
    m_lastWriteError.clear();
    m_dirty = false;
    m_text = text;
    m_loadedText = text;
    m_loadedNote = storedValue;
    const RecordBookmark current = m_records.Bookmark();
    // The records may stand on another row by now, whose cached note must stay.
    if (current.valid && current.id == m_boundId)
        m_records.updateCachedNote(text);
}

} // namespace orisande
