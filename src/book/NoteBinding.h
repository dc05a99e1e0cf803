#pragma once

#include <QString>

namespace orisande {

class RecordSet;

// Binds the note box to the note field of the record set's current record.
// The box shows the current record's note; an edit by the reader is written
// to the row that is being left, just before another row becomes current,
// and by flush() at the end of the run. Moves never write anything else.
class NoteBinding final
{
public:
    explicit NoteBinding(RecordSet& records); // installs the record set's beforeChange hook

    // Reads the note of the record that is now current; clears any edit.
    void reload();
    const QString& text() const { return m_text; }
    // The reader changed the box's text.
    void setEditedText(const QString& text);
    bool isDirty() const { return m_dirty; }
    // Writes a pending edit to its row. Empty string on success, else the error.
    QString flush();

private:
    RecordSet& m_records;
    QString m_text;
    qint64 m_boundId = 0;
    bool m_bound = false;
    bool m_dirty = false;
};

} // namespace orisande
