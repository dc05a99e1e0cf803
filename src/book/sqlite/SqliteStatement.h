#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace orisande {

// One prepared SQLite statement, finalized when it goes out of scope.
class SqliteStatement final
{
public:
    SqliteStatement(sqlite3* db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Whether it compiled; error() says why not.
    bool isValid() const { return m_statement != nullptr; }
    const QString& error() const { return m_error; }
    // Whether text followed the first statement (a second statement).
    bool hasTrailingStatement() const { return m_trailing; }
    // The result code of the prepare or step that failed last (SQLITE_OK
    // when none did).
    int failure() const { return m_failure; }
    // Whether running it leaves the database as it was.
    bool isReadOnly() const;
    sqlite3_stmt* get() const { return m_statement; }

    void bind(int index, qint64 value);
    void bind(int index, const QString& text); // a null QString binds NULL
    // Whole numbers as integers, doubles as reals, byte arrays as blobs, a
    // null QVariant as NULL, everything else as its text (a null QString in
    // a QVariant as empty text).
    void bind(int index, const QVariant& value);
    void bindDouble(int index, double value);
    void bindBlob(int index, const QByteArray& bytes);

    // SQLITE_ROW, SQLITE_DONE or an error code (error() then says which).
    int step();
    enum class Step
    {
        Row,   // a row to read
        Done,  // no more rows
        Failed // error() says why
    };
    // step() by name, for code that needs no SQLite result codes.
    Step next();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QVariant value(int column) const;
    bool isNull(int column) const;
    bool isText(int column) const;
    qint64 integer(int column) const;
    // A text column's bytes as stored (UTF-8, not always valid), without
    // decoding them; valid until the next step or reset.
    QByteArrayView textBytes(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    QString m_error;
    bool m_trailing = false;
    int m_failure = 0;
};

// The connection's last error message.
QString SqliteErrorText(sqlite3* db);

// Runs one statement that returns no rows to read (BEGIN, CREATE INDEX, a
// PRAGMA that sets a value): SQLITE_OK, or the error code, and
// SqliteErrorText then says why.
int SqliteExecute(sqlite3* db, const QString& sql);

} // namespace orisande
