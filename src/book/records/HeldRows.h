#pragma once

#include "book/file/BookNotes.h"
#include "book/records/RecordRowReading.h"

#include <QHash>
#include <QVector>
#include <deque>
#include <optional>

namespace orisande {

class BookDatabase;
class RecordIds;

// The rows of the book a record set read lately, held with the book file's
// header they were read under, so that a walk that comes back to them (a page
// shown again, the headers index listed again, a move to a row of the page)
// takes them without a statement: a statement's read transaction (SQLite's
// file lock taken and released, the look for a hot journal, the change
// counter read) costs more than the formatting of a page. Every use looks at
// the header first, as the book's noted rows do (BookNotes): once anything
// is committed to the book, by this program or another, or another holds a
// write lock, none of them is used. A few hundred rows are held at most, the
// ones read last.
class HeldRows final
{
public:
    // The rows at the positions first to last of ids, in ascending ID order
    // as ReadRecordRun gives them, when every one is held with its body whole
    // (bodyStart 0) or at least its first bodyStart characters, and the file
    // is as it was; no value otherwise.
    std::optional<QVector<RecordRow>> run(const BookDatabase& database, const RecordIds& ids,
                                          int first, int last, int bodyStart);
    // The row with this ID, every field whole, on the same terms.
    std::optional<RecordRow> row(const BookDatabase& database, qint64 id);

    // Whether the held rows are still the file's (as run() and row() look
    // first); once they are not, none is held.
    bool areTheFile(const BookDatabase& database);
    // A held row's body as stored: the UTF-8 bytes SQLite hands to LIKE, or
    // NULL. Not held when the row is not, or its body was not kept as stored
    // (not text, or only its start). Valid until the rows change.
    struct StoredBody
    {
        bool held = false;
        bool isNull = false;
        QByteArrayView utf8;
    };
    StoredBody storedBodyOf(qint64 id) const;

    // Rows read as a run (ReadRecordRun, with its file side), their bodies
    // whole or (bodyStart > 0) their first bodyStart characters at least.
    void keep(const QVector<RecordRow>& rows, int bodyStart, const RecordRunFile& file);
    // A row read by itself under this header.
    void keep(const RecordRow& row, const BookFileHeader& header);
    void clear();

private:
    struct Held
    {
        RecordRow row;
        int bodyStart = 0;     // 0: the body is whole
        QByteArray storedBody; // null when not kept
    };
    const Held* held(qint64 id, int bodyStart) const;
    void adopt(const BookFileHeader& header);
    void keepOne(const RecordRow& row, int bodyStart, const QByteArray& storedBody);
    void dropOldest();

    QHash<qint64, Held> m_rows;
    std::deque<qint64> m_order; // IDs as they were kept, the oldest first
    qsizetype m_characters = 0; // of the held bodies
    std::optional<BookFileHeader> m_header;
};

} // namespace orisande
