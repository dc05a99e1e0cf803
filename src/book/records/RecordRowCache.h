#pragma once

#include "book/records/RecordRowReading.h"

#include <QString>
#include <QVariant>

namespace orisande {

class BookDatabase;
class HeldRows;

// The fields of a record set's current row as they were read: the text
// (ID, page, roman, body) and the note, each read when first needed.
class RecordRowCache final
{
public:
    // Whether these fields are read (All: both halves).
    bool holds(RowFields fields) const;
    // Reads these fields of the row with this ID, from the held rows when
    // they have it whole (a row read is held then); false, with the fields
    // read before left as they were, when the read fails (error says why).
    bool read(BookDatabase& database, HeldRows& held, qint64 id, RowFields fields, QString& error);
    // A whole row read elsewhere (a walk's read-ahead).
    void take(RecordRow row);
    // Both halves read and the note not written since.
    bool isWholeAsRead() const { return m_textLoaded && m_noteLoaded && !m_noteUpdated; }
    const RecordRow& row() const { return m_row; }
    // A field by name, letter case ignored; null when it is not read.
    QVariant field(const QString& name) const;
    // The note as the binding has just written it, when the note is read.
    void updateNote(const QString& note);
    void clear();

private:
    RecordRow m_row;
    bool m_textLoaded = false;
    bool m_noteLoaded = false;
    bool m_noteUpdated = false;
};

} // namespace orisande
