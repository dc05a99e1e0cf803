#pragma once

#include "book/file/BookNotes.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVector>
#include <optional>

namespace orisande {

class BookDatabase;
class RecordIds;

// A row's fields as they were read: null for NULL and for a field not read.
struct RecordRow
{
    QVariant id;
    QVariant page;
    QVariant roman;
    QVariant body;
    QVariant note;
    // The body holds only the start of the text (ReadRecordRun's bodyStart).
    bool bodyIsStart = false;

    // The field of this name (ID, page, roman, body, note), letter case
    // ignored; null for any other name.
    const QVariant* find(QStringView name) const;
    QVariant value(QStringView name) const;
};

// The fields a read of a row takes.
enum class RowFields
{
    Text, // ID, page, roman, body
    Note,
    All
};

// Reads these fields of the row with this ID into row, through the book's
// prepared statements: a row whole in one statement; a note read by itself
// comes from the note index when the book has it, so reading it never walks
// through the long body stored before it in the row. False when the row
// cannot be read or is no longer in the book: row is then as it was and error
// says why. With header, the book file's header is taken while SQLite holds
// its read lock over the row (no value when it cannot be trusted).
bool ReadRecordRow(BookDatabase& database, qint64 id, RowFields fields, RecordRow& row,
                   QString& error, std::optional<BookFileHeader>* header = nullptr);

// Every field of the rows at the positions first to last of ids, in one
// statement, by ID: a range of IDs when the rows are the whole book in ID
// order, a list of them otherwise (its length rounded up to a power of two,
// the last ID repeated, so that few statements serve every run). The rows
// come in ascending ID order, each once; empty when they cannot be read.
// With bodyStart > 0 a text body of more than that many characters is
// decoded only as far as its first bodyStart characters at least
// (bodyIsStart), which is all that some walks show of it. With file, the
// run's file side comes too (RecordRunFile).
struct RecordRunFile;
QVector<RecordRow> ReadRecordRun(BookDatabase& database, const RecordIds& ids, int first, int last,
                                 int bodyStart = 0, RecordRunFile* file = nullptr);

// What a read of a run gives besides its rows, for rows held in memory
// (HeldRows): the book file's header, taken while SQLite holds its read lock
// over the rows (no value when it cannot be trusted), and each row's body as
// stored, the UTF-8 bytes SQLite hands to LIKE (null for a body that is not
// text, or is read only as its start).
struct RecordRunFile
{
    std::optional<BookFileHeader> header;
    QVector<QByteArray> storedBodies;
};

} // namespace orisande
