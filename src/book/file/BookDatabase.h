#pragma once

#include "book/file/BookBusyWait.h"
#include "book/file/BookMessages.h"
#include "book/file/BookNotes.h"
#include "book/index/SearchIndex.h"
#include "book/sqlite/SqliteBackup.h"
#include "book/sqlite/SqliteConnection.h"
#include "book/sqlite/SqliteStatement.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>

struct sqlite3;

namespace orisande {

class BookDatabase;

enum class BookOpenMode
{
    ReadWriteIfPossible, // read-only when the file or its folder cannot be written
    ReadOnly
};

// What came of writing a note over the text it was loaded from.
struct NoteWriteResult
{
    enum class Outcome
    {
        Written, // the note is stored and committed
        Changed, // another writer changed the stored note meanwhile: nothing was written
        Failed   // nothing was written; error says why
    };
    Outcome outcome = Outcome::Failed;
    QString error;       // for Failed
    QVariant storedNote; // for Changed: the note now in the book (null for none)
};

struct BookCopyResult
{
    QString error;      // empty when the copy is whole
    bool inUse = false; // another program holds the book
};

struct BookOpenResult
{
    std::unique_ptr<BookDatabase> database; // null on failure
    QString error;                          // what is wrong, for the reader
};

// The open book file: an SQLite database with the table tblMain. Opening checks
// that the file is a regular file in SQLite's format, holds tblMain and its
// five fields with no ID repeated, and registers the Jet LIKE matcher. The
// file is never changed except for notes, and a failed open leaves it exactly
// as it was.
class BookDatabase final
{
public:
    static BookOpenResult open(const QString& path);
    static BookOpenResult open(const QString& path, BookOpenMode mode);
    ~BookDatabase();
    BookDatabase(const BookDatabase&) = delete;
    BookDatabase& operator=(const BookDatabase&) = delete;

    const QString& path() const { return m_path; }
    bool isReadOnly() const;

    // Writes one note to the row with this ID in its own transaction,
    // committed before it returns (an empty note is stored as NULL), but only
    // while the stored note is still loadedNote (the value as it was read,
    // null for NULL): UPDATE ... WHERE ID = ? AND note IS ?. Otherwise
    // nothing is written and the stored note is returned.
    NoteWriteResult writeNoteOver(qint64 id, const QString& note, const QVariant& loadedNote);

    // Runs before each note write (the daily backup).
    void setBeforeNoteWrite(std::function<void()> hook) { m_beforeNoteWrite = std::move(hook); }

    // Which of the reader's backups of this book to restore, for the
    // messages about a damaged book (BookMessages.h).
    void setRestoreAdvice(RestoreAdvice advice) { m_restoreAdvice = std::move(advice); }
    const RestoreAdvice& restoreAdvice() const { return m_restoreAdvice; }

    // Copies the book, as it is committed, to a new SQLite file through
    // SQLite's online backup API. A book held by another program is not
    // waited for.
    BookCopyResult copyTo(const QString& destination) const;
    // The same in steps, on this connection, between the reader's actions:
    // the copy begins at the first copyStep; a step never waits for a book
    // held by another program (it answers Busy).
    std::unique_ptr<SqliteBackup>
    startCopyTo(const QString& destination,
                SqliteBackup::Flush flush = SqliteBackup::Flush::AtTheEnd) const;
    SqliteBackup::Step copyStep(SqliteBackup& copy, int pages) const;

    // The message for a read that failed with this SQLite result code: in use
    // by another program, damaged (with the hint to restore a backup), or the
    // engine's words.
    QString readFailure(int resultCode) const;
    // What a read that failed says: readFailure() for a damaged or busy book,
    // else the engine's words as they are.
    QString readError(int resultCode, const QString& words) const;
    // The same for the last call on the book's connection that failed.
    QString lastReadError(const QString& words) const;
    // The same for the last call on the book's connection that failed.
    QString lastReadFailure() const;
    // What SQLite's integrity check finds wrong with the book, in its words.
    std::optional<QString> damage() const;

    // A statement of its own for this SQL, finalized when it goes.
    SqliteStatement statement(const QString& sql) const;

    // The statement for this SQL, prepared at its first use and kept while
    // the book is open; null when it does not compile. It comes reset, with
    // the bindings of its last use: its user binds every parameter and resets
    // it when done, so that no read stays open.
    SqliteStatement* preparedStatement(const QString& sql);
    // The book's rows that have a note, as committed now (BookNotes).
    // A read that fails says so as readError() does.
    NotedRowsResult notedRows();
    // The book file's header (BookNotes.h) for rows held in memory: the
    // rows read under one header are still the file's while it is the same.
    std::optional<BookFileHeader> trustedHeader() const { return m_notes.trustedHeader(); }
    std::optional<BookFileHeader> headerUnderReadLock() const
    {
        return m_notes.headerUnderReadLock();
    }
    // The trigram index of the bodies beside the book (SearchIndex.h), made
    // on a thread of its own from startSearchIndex() on, for a book whose
    // IDs are its row numbers.
    SearchIndex& searchIndex() { return m_searchIndex; }
    void startSearchIndex(const QString& folder);
    // Whether the book has the index of IDs and notes (BookSchema.h).
    bool hasNoteIndex() const { return m_hasNoteIndex; }
    // Whether ID is the table's row number (INTEGER PRIMARY KEY): every ID is
    // then a distinct whole number.
    bool idIsRowNumber() const { return m_idIsRowNumber; }

private:
    BookDatabase(SqliteConnection connection, QString path);
    NoteWriteResult storedNoteOf(qint64 id);

    // Tests look at the connection itself (is a transaction left open?).
    friend struct BookDatabaseProbe;

    SqliteConnection m_connection;
    sqlite3* m_db; // m_connection's handle
    QString m_path;
    bool m_hasNoteIndex = false;
    bool m_idIsRowNumber = false;
    BookNotes m_notes;
    SearchIndex m_searchIndex;
    std::map<QString, std::unique_ptr<SqliteStatement>> m_statements;
    RestoreAdvice m_restoreAdvice;
    std::function<void()> m_beforeNoteWrite;
};

} // namespace orisande
