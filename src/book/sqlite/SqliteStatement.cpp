/*
 * Wraps a prepared statement from compiling to finalizing. The constructor compiles the first
 * statement of the text; the caller checks isValid(), binds values (indexes from 1), steps, and
 * reads columns (from 0) while a row is current. A failed prepare or step leaves its code in
 * m_failure and its message in m_error, and SqliteExecute runs the same path once for SQL without
 * results.
 */
#include "book/sqlite/SqliteStatement.h"

#include <sqlite3.h>

namespace orisande {

QString SqliteErrorText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

int SqliteExecute(sqlite3* db, const QString& sql)
{
    SqliteStatement statement(db, sql);
    if (!statement.isValid()) {
        const int rc = sqlite3_errcode(db);
        // Text that holds no statement, such as an empty string, prepares without an error, so
        // SQLITE_OK here must still become a failure.
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
    const int rc = statement.step();
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    m_failure = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_statement, &tail);
    if (m_failure != SQLITE_OK) {
        // Read at once, because the next call on the connection may replace the message.
        m_error = SqliteErrorText(db);
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return;
    }
    if (!m_statement) {
        m_error = QStringLiteral("the SQL text holds no statement");
        return;
    }
    // SQLite compiles only up to the first semicolon. "BEGIN; " leaves a blank and sets nothing,
    // while "BEGIN; COMMIT" stops at the C and sets m_trailing. A comment after the statement
    // counts as well.
    for (const char* rest = tail; rest && *rest; ++rest) {
        if (*rest != ';' && *rest != ' ' && *rest != '\t' && *rest != '\r' && *rest != '\n') {
            m_trailing = true;
            break;
        }
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bind(int index, const QString& text)
{
    if (text.isNull()) {
        sqlite3_bind_null(m_statement, index);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when this
    // returns, before the statement is stepped.
    sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, const QVariant& value)
{
    if (value.isNull()) {
        sqlite3_bind_null(m_statement, index);
        return;
    }
    // Types not listed, an unsigned 64-bit number among them, are bound as text.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        bind(index, value.toLongLong());
        break;
    case QMetaType::Double:
        bindDouble(index, value.toDouble());
        break;
    case QMetaType::QByteArray:
        bindBlob(index, value.toByteArray());
        break;
    default: {
        // Text, even empty, is text: only a null value binds NULL.
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

void SqliteStatement::bindDouble(int index, double value)
{
    sqlite3_bind_double(m_statement, index, value);
}

void SqliteStatement::bindBlob(int index, const QByteArray& bytes)
{
    sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

int SqliteStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    // m_failure and m_error change only on a failure, so a later step that succeeds does not clear
    // them.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        m_error = SqliteErrorText(m_db);
        m_failure = rc;
    }
    return rc;
}

SqliteStatement::Step SqliteStatement::next()
{
    switch (step()) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        return Step::Failed;
    }
}

bool SqliteStatement::isReadOnly() const
{
    return sqlite3_stmt_readonly(m_statement) != 0;
}

void SqliteStatement::reset()
{
    // The bound values survive a reset; a statement that has been stepped needs one before new
    // values can be bound.
    sqlite3_reset(m_statement);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

QVariant SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_TEXT: {
        // The text is fetched before its length, since fetching may convert the value and change
        // the byte count. The explicit length keeps text with a zero byte whole.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_statement, column)));
    }
    default:
        return QVariant();
    }
}

bool SqliteStatement::isText(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_TEXT;
}

QByteArrayView SqliteStatement::textBytes(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return {bytes, sqlite3_column_bytes(m_statement, column)};
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::integer(int column) const
{
    // SQLite converts what is not an integer, and NULL reads as 0; isNull() tells the two apart.
    return sqlite3_column_int64(m_statement, column);
}

} // namespace orisande
