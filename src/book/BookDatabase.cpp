#include "book/BookDatabase.h"

#include "book/BookBusyWait.h"
#include "book/BookMessages.h"
#include "book/BookSchema.h"
#include "book/JetLike.h"
#include "book/SqliteConnection.h"
#include "book/SqliteStatement.h"
#include "book/SqliteTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <optional>
#include <sqlite3.h>

namespace orisande {
namespace {

constexpr std::size_t MaxPreparedStatements = 32;
// The book's connection is used by the thread that opened it alone, so SQLite
// need not take its mutex around every call.
constexpr int OnlyThisThread = SQLITE_OPEN_NOMUTEX;

const QStringList RequiredFields = {QStringLiteral("ID"), QStringLiteral("page"),
                                    QStringLiteral("roman"), QStringLiteral("body"),
                                    QStringLiteral("note")};

// SQLite is not allowed near a file until its 16-byte header says it is a
// database, so no other kind of file can be taken for an empty database.
std::optional<QString> checkHeader(const QString& path)
{
    // Opening a named pipe or a device for reading can wait for ever.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return CannotOpenBookMessage(path, QStringLiteral("it is not a regular file."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpenBookMessage(path,
                                     QStringLiteral("the file does not exist or cannot be read."));
    static const QByteArray magic("SQLite format 3\0", 16);
    if (file.read(16) != magic)
        return CannotOpenBookMessage(path, QStringLiteral("it is not an SQLite database."));
    return std::nullopt;
}

std::optional<QString> checkUniqueIds(const QString& path, sqlite3* db);

std::optional<QString> checkSchema(const QString& path, sqlite3* db)
{
    SqliteStatement table(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                             "AND name = 'tblMain' COLLATE NOCASE"));
    if (!table.isValid())
        return OpenFailureMessage(path, db, sqlite3_errcode(db));
    const int rc = table.step();
    if (rc == SQLITE_DONE)
        return CannotOpenBookMessage(path, QStringLiteral("it has no table tblMain."));
    if (rc != SQLITE_ROW)
        return OpenFailureMessage(path, db, rc);

    SqliteStatement columns(db, QStringLiteral("PRAGMA table_info(tblMain)"));
    if (!columns.isValid())
        return OpenFailureMessage(path, db, sqlite3_errcode(db));
    QStringList present;
    QStringList keyFields; // the fields of the primary key
    int step = SQLITE_DONE;
    while ((step = columns.step()) == SQLITE_ROW) {
        present.append(columns.value(1).toString());
        if (columns.value(5).toInt() > 0)
            keyFields.append(present.last());
    }
    if (step != SQLITE_DONE)
        return OpenFailureMessage(path, db, step);

    QStringList missing;
    for (const QString& field : RequiredFields) {
        if (!present.contains(field, Qt::CaseInsensitive))
            missing.append(field);
    }
    if (missing.size() == 1)
        return CannotOpenBookMessage(
            path, QStringLiteral("the table tblMain has no field %1.").arg(missing.first()));
    if (!missing.isEmpty()) {
        const QString last = missing.takeLast();
        return CannotOpenBookMessage(path,
                                     QStringLiteral("the table tblMain has no fields %1 and %2.")
                                         .arg(missing.join(QStringLiteral(", ")), last));
    }
    // A primary key of ID alone keeps every ID once (the books this program
    // writes have it); only other books need the look through every ID.
    if (keyFields.size() == 1 &&
        keyFields.first().compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return checkUniqueIds(path, db);
}

// Every move finds its row by ID, so a repeated ID would send the reader back
// to the first row that has it.
std::optional<QString> checkUniqueIds(const QString& path, sqlite3* db)
{
    SqliteStatement repeated(db, QStringLiteral("SELECT ID FROM tblMain WHERE ID IS NOT NULL "
                                                "GROUP BY ID HAVING COUNT(*) > 1 ORDER BY ID "
                                                "LIMIT 1"));
    if (!repeated.isValid())
        return OpenFailureMessage(path, db, sqlite3_errcode(db));
    const int rc = repeated.step();
    if (rc == SQLITE_ROW)
        return CannotOpenBookMessage(
            path, QStringLiteral("the table tblMain holds the ID %1 more than once.")
                      .arg(repeated.value(0).toString()));
    if (rc != SQLITE_DONE)
        return OpenFailureMessage(path, db, rc);
    return std::nullopt;
}

// Whether ID is the table's row number (an INTEGER PRIMARY KEY of its own):
// then every ID is a distinct whole number.
bool idIsTheRowNumber(sqlite3* db)
{
    // The key must be the one column ID, declared INTEGER. The last condition rules out keys that
    // SQLite keeps in an index of their own, as for INTEGER PRIMARY KEY DESC or a WITHOUT ROWID
    // table, where ID is not the row number.
    SqliteStatement query(
        db, QStringLiteral("SELECT (SELECT count(*) FROM pragma_table_info('tblMain') WHERE pk > "
                           "0) = 1 AND EXISTS (SELECT 1 FROM pragma_table_info('tblMain') WHERE "
                           "pk = 1 AND name = 'ID' COLLATE NOCASE AND upper(type) = 'INTEGER') "
                           "AND NOT EXISTS (SELECT 1 FROM pragma_index_list('tblMain') WHERE "
                           "origin = 'pk')"));
    return query.isValid() && query.step() == SQLITE_ROW && query.value(0).toInt() == 1;
}

bool hasIndex(sqlite3* db, const QString& name)
{
    SqliteStatement index(db,
                          QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' "
                                         "AND name = ?1 AND tbl_name = 'tblMain' COLLATE NOCASE"));
    if (!index.isValid())
        return false;
    index.bind(1, name);
    return index.step() == SQLITE_ROW;
}

// A book made elsewhere gets the indexes of the books this program writes
// (BookSchema.h), so that its IDs and notes are read without its bodies. It
// is the one change the program makes to a book besides notes, and a book
// that cannot take it at once (another program is writing) opens without it.
void addMissingIndexes(sqlite3* db)
{
    SqliteStatement present(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                               "'index' AND name IN (?1, ?2)"));
    if (!present.isValid())
        return;
    present.bind(1, NoteIndexName);
    present.bind(2, NotedRowsIndexName);
    if (present.step() != SQLITE_ROW || present.value(0).toInt() == CreateBookIndexSql.size())
        return;
    present.reset();
    sqlite3_busy_timeout(db, 0);
    {
        SqliteTransaction transaction(db, SqliteTransaction::Lock::Immediate);
        bool made = transaction.beginResult() == SQLITE_OK;
        for (const QString& index : CreateBookIndexSql) {
            if (made)
                made = SqliteExecute(db, index) == SQLITE_OK;
        }
        if (made)
            transaction.commit();
    }
    sqlite3_busy_handler(db, WaitForBookLock, nullptr);
}

} // namespace

BookDatabase::BookDatabase(sqlite3* db, QString path)
    : m_db(db), m_path(std::move(path)), m_notes(db)
{}

BookDatabase::~BookDatabase()
{
    // The members would outlive this body, so the statements are finalized here, before the
    // connection is closed.
    m_statements.clear();
    sqlite3_close_v2(m_db);
}

// The cache owns the statement. A call with new SQL may empty the full cache, so a pointer from an
// earlier call must not be used after it.
SqliteStatement* BookDatabase::preparedStatement(const QString& sql)
{
    auto place = m_statements.find(sql);
    if (place == m_statements.end()) {
        auto statement = std::make_unique<SqliteStatement>(m_db, sql);
        // SQL that does not compile is not cached, so it is prepared again at the next call.
        if (!statement->isValid())
            return nullptr;
        // Searches for the reader's texts come and go; the row reads stay.
        if (m_statements.size() >= MaxPreparedStatements)
            m_statements.clear();
        place = m_statements.emplace(sql, std::move(statement)).first;
    }
    place->second->reset();
    return place->second.get();
}

BookOpenResult BookDatabase::open(const QString& path)
{
    return open(path, BookOpenMode::ReadWriteIfPossible);
}

BookOpenResult BookDatabase::open(const QString& path, BookOpenMode mode)
{
    BookOpenResult result;
    if (const auto error = checkHeader(path)) {
        result.error = *error;
        return result;
    }

    std::optional<SqliteConnection> connection;
    if (mode == BookOpenMode::ReadWriteIfPossible) {
        // SQLite falls back to read-only by itself when the file is write-protected.
        connection.emplace(path, SQLITE_OPEN_READWRITE | OnlyThisThread);
        if (!connection->isOpen())
            connection.reset();
    }
    if (!connection)
        connection.emplace(path, SQLITE_OPEN_READONLY | OnlyThisThread);
    sqlite3* db = connection->get();
    if (!connection->isOpen()) {
        result.error = OpenFailureMessage(path, db, connection->openResult());
        return result;
    }
    sqlite3_busy_handler(db, WaitForBookLock, nullptr);
    sqlite3_extended_result_codes(db, 0);

    if (const auto error = checkSchema(path, db)) {
        result.error = *error;
        return result;
    }
    // A search streams through the bodies once, so a page cache that held
    // the whole book would only grow the program by the book's size; this
    // holds the indexes and the pages of a few sections.
    SqliteExecute(db, QStringLiteral("PRAGMA cache_size = -8192"));
    if (!RegisterJetLike(db)) {
        result.error = OpenFailureMessage(path, db, sqlite3_errcode(db));
        return result;
    }
    if (sqlite3_db_readonly(db, "main") == 0)
        addMissingIndexes(db);
    result.database.reset(new BookDatabase(connection->release(), path));
    result.database->m_hasNoteIndex = hasIndex(db, NoteIndexName);
    result.database->m_idIsRowNumber = idIsTheRowNumber(db);
    return result;
}

bool BookDatabase::isReadOnly() const
{
    return sqlite3_db_readonly(m_db, "main") == 1;
}

QString BookDatabase::writeNote(qint64 id, const QString& note)
{
    return runNoteWrite(id, note, nullptr).error;
}

NoteWriteResult BookDatabase::writeNoteOver(qint64 id, const QString& note,
                                            const QVariant& loadedNote)
{
    return runNoteWrite(id, note, &loadedNote);
}

// A null pointer means write whatever is stored; a pointer to a null QVariant means write only
// while the stored note is NULL. The two must not be confused.
NoteWriteResult BookDatabase::runNoteWrite(qint64 id, const QString& note,
                                           const QVariant* loadedNote)
{
    const auto failure = [this](int rc) {
        NoteWriteResult result;
        if (rc == SQLITE_READONLY)
            result.error =
                QStringLiteral("The note could not be saved: the book \"%1\" is read-only.")
                    .arg(QDir::toNativeSeparators(m_path));
        else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            result.error = QStringLiteral("The note could not be saved: the book \"%1\" is in "
                                          "use by another program.")
                               .arg(QDir::toNativeSeparators(m_path));
        else
            result.error = QStringLiteral("The note could not be saved in the book \"%1\": %2")
                               .arg(QDir::toNativeSeparators(m_path), SqliteErrorText(m_db));
        return result;
    };
    // Checked before the hook, so a book that cannot be written causes no backup.
    if (isReadOnly())
        return failure(SQLITE_READONLY);

    // The hook must run before the transaction begins: SQLite refuses to back up from a connection
    // that is itself writing.
    if (m_beforeNoteWrite)
        m_beforeNoteWrite();
    SqliteTransaction transaction(m_db, SqliteTransaction::Lock::Immediate);
    if (transaction.beginResult() != SQLITE_OK)
        return failure(transaction.beginResult());
    NoteWriteResult result;
    result.outcome = NoteWriteResult::Outcome::Written;
    {
        // IS also matches NULL with NULL, where = would not, so a row loaded without a note can
        // still be updated. The inner block finalizes the statement before the commit.
        SqliteStatement update(m_db, loadedNote ? QStringLiteral("UPDATE tblMain SET note = ?1 "
                                                                 "WHERE ID = ?2 AND note IS ?3")
                                                : QStringLiteral("UPDATE tblMain SET note = ?1 "
                                                                 "WHERE ID = ?2"));
        if (!update.isValid()) {
            result = failure(sqlite3_errcode(m_db));
        } else {
            update.bind(1, note.isEmpty() ? QString() : note);
            update.bind(2, id);
            if (loadedNote)
                update.bind(3, *loadedNote);
            const int rc = update.step();
            if (rc != SQLITE_DONE)
                result = failure(rc);
            else if (sqlite3_changes(m_db) != 1)
                result = storedNoteOf(id);
        }
    }
    // After a failure or a changed note the transaction is left without a commit.
    if (result.outcome == NoteWriteResult::Outcome::Written) {
        const int rc = transaction.commit();
        if (rc != SQLITE_OK)
            result = failure(rc);
    }
    return result;
}

// Why an update of the row with this ID changed nothing: the row is gone, or
// its note is no longer the one the update expected.
NoteWriteResult BookDatabase::storedNoteOf(qint64 id)
{
    NoteWriteResult result;
    // Read inside the transaction of the update, whose lock keeps other writers out, so this is
    // the very note that the update did not match.
    SqliteStatement select(m_db, QStringLiteral("SELECT note FROM tblMain WHERE ID = ?1"));
    if (!select.isValid()) {
        result.error = QStringLiteral("The note could not be saved in the book \"%1\": %2")
                           .arg(QDir::toNativeSeparators(m_path), select.error());
        return result;
    }
    select.bind(1, id);
    const int rc = select.step();
    if (rc == SQLITE_ROW) {
        result.outcome = NoteWriteResult::Outcome::Changed;
        result.storedNote = select.value(0);
    } else if (rc == SQLITE_DONE) {
        result.error =
            QStringLiteral("The note could not be saved: the book \"%1\" has no section %2.")
                .arg(QDir::toNativeSeparators(m_path))
                .arg(id);
    } else {
        result.error = QStringLiteral("The note could not be saved in the book \"%1\": %2")
                           .arg(QDir::toNativeSeparators(m_path), select.error());
    }
    return result;
}

BookCopyResult BookDatabase::copyTo(const QString& destination) const
{
    SqliteConnection copy(destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* backup =
        copy.isOpen() ? sqlite3_backup_init(copy.get(), "main", m_db, "main") : nullptr;
    // Null when the destination did not open or the backup could not start; either way the error
    // is on the copy's connection.
    if (!backup)
        return {SqliteErrorText(copy.get()), false};
    // A book held by another program is not waited for: the note's own write
    // will wait, and say so.
    sqlite3_busy_handler(m_db, nullptr, nullptr);
    // With -1 all pages are copied in one step, so no other program's write can fall between two
    // parts of the copy.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_busy_handler(m_db, WaitForBookLock, nullptr);
    // Finished before the copy is closed, because SQLite cannot fully close a connection with a
    // backup still open.
    sqlite3_backup_finish(backup);
    BookCopyResult result;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        result = {QStringLiteral("the book is in use by another program"), true};
    else if (rc != SQLITE_DONE)
        result.error = QString::fromUtf8(sqlite3_errstr(rc));
    // An earlier error is kept, as it tells the cause better than a failed close.
    if (copy.close() != SQLITE_OK && result.error.isEmpty())
        result.error = QStringLiteral("the copy could not be closed");
    return result;
}

QString BookDatabase::readFailure(int resultCode) const
{
    return ReadFailureMessage(m_path, m_db, resultCode, m_backupFolder);
}

} // namespace orisande
