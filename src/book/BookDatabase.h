#pragma once

#include <QString>
#include <QVariant>
#include <map>
#include <memory>

struct sqlite3;

namespace orisande {

class BookDatabase;
class SqliteStatement;

enum class BookOpenMode
{
    ReadWriteIfPossible, // read-only when the file or its folder cannot be written
    ReadOnly
};

// How long an open or a note write waits for a lock held by another program.
inline constexpr int BookBusyTimeoutMs = 2000;

struct BookOpenResult
{
    std::unique_ptr<BookDatabase> database; // null on failure
    QString error;                          // what is wrong, for the reader
};

// The open book file: an SQLite database with the table tblMain. Opening checks
// that the file is SQLite, holds tblMain and its five fields, and registers
// the Jet LIKE matcher. The file is never changed except for notes, and a
// failed open leaves it exactly as it was.
class BookDatabase final
{
public:
    static BookOpenResult open(const QString& path);
    static BookOpenResult open(const QString& path, BookOpenMode mode);
    ~BookDatabase();
    BookDatabase(const BookDatabase&) = delete;
    BookDatabase& operator=(const BookDatabase&) = delete;

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }
    bool isReadOnly() const;

    // Writes one note to the row with this ID in its own transaction,
    // committed before it returns; an empty note is stored as NULL.
    // Returns an empty string on success, else the error text.
    QString writeNote(qint64 id, const QString& note);

    // The statement for this SQL, prepared at its first use and kept while
    // the book is open; null when it does not compile. It comes reset, with
    // the bindings of its last use: its user binds every parameter and resets
    // it when done, so that no read stays open.
    SqliteStatement* preparedStatement(const QString& sql);
    // Whether the book has the index of IDs and notes (BookSchema.h).
    bool hasNoteIndex() const { return m_hasNoteIndex; }

private:
    BookDatabase(sqlite3* db, QString path);

    sqlite3* m_db = nullptr;
    QString m_path;
    bool m_hasNoteIndex = false;
    std::map<QString, std::unique_ptr<SqliteStatement>> m_statements;
};

} // namespace orisande
