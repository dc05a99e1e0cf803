#pragma once

#include <QString>
#include <functional>

namespace orisande {

class RecordSet;

// Binds the note box to the note field of the record set's current record.
// The box shows the current record's note; an edit by the reader is written
// to the row that is being left, just before another row becomes current,
// and by flush() at the end of the run. Moves never write anything else.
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
    // window shows the error. The edit is dropped by the next reload(); until
    // then, or until the reader edits again, later moves do not retry it.
    void setWriteFailed(std::function<void(const QString& error)> handler)
    {
        m_writeFailed = std::move(handler);
    }
    // The ID of the row whose note the box shows.
    qint64 boundId() const { return m_bound ? m_boundId : 0; }

private:
    void writeBeforeChange();
    QString write();

    RecordSet& m_records;
    QString m_text;
    QString m_loadedText;
    QString m_lastWriteError;
    std::function<void(const QString&)> m_writeFailed;
    qint64 m_boundId = 0;
    bool m_bound = false;
    bool m_dirty = false;
    bool m_writeRefused = false; // the last write before a move failed
};

} // namespace orisande
