#pragma once

#include "book/file/BookDatabase.h"
#include "support/StoredNote.h"

#include <QString>

namespace orisande::test {

// Writes a note as the program does (BookDatabase::writeNoteOver) over the
// note stored now, read through a second connection. An empty string when the
// note is written, else what stopped it.
inline QString WriteNote(BookDatabase& book, qint64 id, const QString& note)
{
    const NoteWriteResult result = book.writeNoteOver(id, note, StoredNote(book.path(), id));
    switch (result.outcome) {
    case NoteWriteResult::Outcome::Written:
        return QString();
    case NoteWriteResult::Outcome::Changed:
        return QStringLiteral("the stored note changed while it was written");
    case NoteWriteResult::Outcome::Failed:
        break;
    }
    return result.error;
}

} // namespace orisande::test
