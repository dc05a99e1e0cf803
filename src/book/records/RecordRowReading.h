#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace orisande {

class BookDatabase;
class RecordIds;

// A row's fields by their lower-case names.
using RecordRow = QHash<QString, QVariant>;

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
// says why.
bool ReadRecordRow(BookDatabase& database, qint64 id, RowFields fields, RecordRow& row,
                   QString& error);

// Every field of the rows at the positions first to last of ids, in one
// statement, by ID: a range of IDs when the rows are the whole book in ID
// order, a list of them otherwise (its length rounded up to a power of two,
// the last ID repeated, so that few statements serve every run). Empty when
// they cannot be read.
QHash<qint64, RecordRow> ReadRecordRun(BookDatabase& database, const RecordIds& ids, int first,
                                       int last);

} // namespace orisande
