#pragma once

#include "book/index/BookChangeCounter.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <memory>
#include <optional>

struct sqlite3;

namespace orisande {

// A row of the book that has a note (not NULL), the note as SQLite hands it
// to LIKE: UTF-8 text.
struct NotedRow
{
    qint64 id = 0;
    QByteArray note;
};
using NotedRowList = QVector<NotedRow>;

// The bytes of the book file's header that every committed write changes
// (the file format numbers, the change counter, the page and free-list
// counts): what is held of the book is the file's while they stay as they
// were when it was read.
using BookFileHeader = std::array<char, 22>;

struct NotedRowsResult
{
    // The rows as committed in the book now; null when they cannot be read.
    std::shared_ptr<const NotedRowList> rows;
    QString error;      // SQLite's words, when rows is null
    int resultCode = 0; // SQLite's result code, when rows is null
};

// The book's noted rows held in memory for the note searches, so that a
// search costs a look at the file instead of a read through SQLite (taking
// and releasing its file lock), which is far more than a search through a
// few hundred short notes.
//
// Every use checks the file first, as SQLite checks its own page cache at the
// start of a read, by the bytes of the database header that every committed
// write changes (the change counter with the page and free-list counts); and
// it gives way to SQLite whenever it cannot be sure: another connection or
// program holds a write lock (it may be about to commit; SQLite then waits
// for it or reports it as before), the header cannot be read, or the book is
// in WAL mode (whose commits leave the header as it is). A note written by
// any program therefore reaches the next search. The header is taken while
// SQLite holds its read lock over the rows read, so the two agree.
class BookNotes final : public BookChangeCounter
{
public:
    explicit BookNotes(sqlite3* db);

    // The noted rows as committed now: the ones held when the file is as it
    // was when they were read, else read afresh.
    NotedRowsResult current();

    // This program's own note write, inside its write transaction: before
    // it commits (ownWriteBegun, while the write lock keeps every other
    // writer out) and once it has (ownWriteCommitted, with the note as
    // stored, null for none). When the held rows were those of the file
    // before and the file moved by exactly this one commit, the held rows
    // take the note instead of being read again.
    void ownWriteBegun();
    void ownWriteCommitted(qint64 id, const QByteArray& note);

    // The change counter of the file's header as it is now; no value when
    // it cannot be trusted to move with every commit (a write lock is held,
    // the header cannot be read, WAL mode).
    std::optional<quint32> changeCounter() const override;
    // The same without the look for a write lock: for the holder of the lock.
    std::optional<quint32> headerCounter() const;

    // The header as it is now, when what was read under it can be trusted
    // by it (no write lock is held, the book is not in WAL mode); no value
    // otherwise.
    std::optional<BookFileHeader> trustedHeader() const;
    // The same without the look for a write lock: for a reader that holds
    // SQLite's read lock over the rows it reads (no commit can come then).
    std::optional<BookFileHeader> headerUnderReadLock() const;

private:
    using Header = BookFileHeader;
    bool readHeader(Header& header) const;
    bool writerActive() const;
    NotedRowsResult readRows();

    sqlite3* m_db;
    std::shared_ptr<const NotedRowList> m_rows; // null until read and whenever not to be trusted
    Header m_header{};
    bool m_ownWriteOverHeldRows = false; // the held rows were the file's when a write began
};

} // namespace orisande
