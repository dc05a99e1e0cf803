#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace orisande {

class RecordSet;

// Another writer changed the stored note of the bound row after the binding
// loaded it, while the reader was editing it.
struct NoteConflict
{
    qint64 id = 0;
    QString mine;   // the reader's edit
    QString stored; // the note now in the book
};

enum class NoteConflictChoice
{
    KeepMine,
    KeepStored,
    KeepBoth // the reader's edit, then the stored note
};

// The two notes of KeepBoth in one text: the reader's first, a blank line,
// then the stored one.
QString JoinedNotes(const QString& mine, const QString& stored);

// Binds the note box to the note field of the record set's current record.
// The box shows the current record's note; an edit by the reader is written
// to the row that is being left, just before another row becomes current,
// and by flush() at the end of the run. Moves never write anything else.
//
// A note is written only over the text it was loaded from: when another
// writer changed the stored note meanwhile, nothing is overwritten and the
// conflict resolver chooses what is written. A note that cannot be written
// stays pending (isDirty(), text()) and the change of row is refused, so the
// reader stays on the section with the edit in the box. Until a row's note
// has been read, the binding is bound to no row and writes nothing.
//
// Line breaks are kept as CR LF: an edited text with bare LF breaks (as a
// text box gives them) is stored with CR LF, and a text that differs from the
// loaded note only in its line breaks is no edit.
class NoteBinding final
{
public:
    explicit NoteBinding(RecordSet& records); // installs the record set's beforeChange hook
    ~NoteBinding();                           // removes it again
    NoteBinding(const NoteBinding&) = delete;
    NoteBinding& operator=(const NoteBinding&) = delete;

    // Reads the note of the record that is now current; clears any edit.
    void reload();
    const QString& text() const { return m_text; }
    // The reader changed the box's text.
    void setEditedText(const QString& text);
    bool isDirty() const { return m_dirty; }
    // Writes a pending edit to its row. Empty string on success, else the
    // error; the edit is then kept (isDirty(), text()) for the caller to report.
    QString flush();
    // The error of the last write that failed, empty after a write succeeds.
    const QString& lastWriteError() const { return m_lastWriteError; }
    // Called when the write made just before a change of row fails; the
    // window tells the reader. The change of row is then refused; the next
    // attempt to leave the row tries the write again.
    void setWriteFailed(std::function<void(const QString& error)> handler)
    {
        m_writeFailed = std::move(handler);
    }
    // Asked when the stored note changed under the edit. Without one, both
    // are kept.
    void setConflictResolver(std::function<NoteConflictChoice(const NoteConflict&)> resolver)
    {
        m_resolveConflict = std::move(resolver);
    }
    // The ID of the row whose note the box shows; 0 when bound to none.
    qint64 boundId() const { return m_bound ? m_boundId : 0; }
    bool isBound() const { return m_bound; }

private:
    bool writeBeforeChange();
    QString write();
    NoteConflictChoice resolve(const QString& stored) const;
    void settle(const QString& text, const QVariant& storedValue);

    RecordSet& m_records;
    QString m_text;
    QString m_loadedText;
    QVariant m_loadedNote; // the field as read, for the compare-and-write
    QString m_lastWriteError;
    std::function<void(const QString&)> m_writeFailed;
    std::function<NoteConflictChoice(const NoteConflict&)> m_resolveConflict;
    qint64 m_boundId = 0;
    bool m_bound = false;
    bool m_dirty = false;
};

} // namespace orisande
