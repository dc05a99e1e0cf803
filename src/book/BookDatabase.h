#pragma once

#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3;

namespace orisande {

class BookDatabase;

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

private:
    BookDatabase(sqlite3* db, QString path);

    sqlite3* m_db = nullptr;
    QString m_path;
};

} // namespace orisande
