/*
 * Opens a book, reads from it and writes single notes to it, all over one SQLite connection. open
 * runs its checks in order and hands out an object after the last has passed, so a BookDatabase in
 * use has a valid table and the LIKE matcher. Prepared statements, the notes held in memory and
 * the search index share that connection's book, and writeNoteOver tells the latter two about its
 * own commits. Failed calls are turned into messages from the connection's last error, so the
 * message must be made before another call replaces that error.
 */
#include "book/file/BookDatabase.h"

#include "book/file/BookBusyWait.h"
#include "book/file/BookDamage.h"
#include "book/file/BookIndexes.h"
#include "book/file/BookMessages.h"
#include "book/file/BookOpenChecks.h"
#include "book/file/BookSchema.h"
#include "book/jet/JetLike.h"
#include "book/sqlite/SqliteConnection.h"
#include "book/sqlite/SqliteStatement.h"
#include "book/sqlite/SqliteTransaction.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace orisande {
namespace {

constexpr std::size_t MaxPreparedStatements = 32;
// The book's connection is used by the thread that opened it alone, so SQLite
// need not take its mutex around every call.
constexpr int OnlyThisThread = SQLITE_OPEN_NOMUTEX;

// Whether ID is the table's row number (an INTEGER PRIMARY KEY of its own):
// then every ID is a distinct whole number.
bool idIsTheRowNumber(sqlite3* db)
{
    // Three conditions together: the primary key has one column, that column is ID declared
    // exactly INTEGER, and no separate index serves the key. The last rules out INTEGER PRIMARY
    // KEY DESC and WITHOUT ROWID tables, where ID is not the row number. A query that fails counts
    // as no.
    SqliteStatement query(
        db, QStringLiteral("SELECT (SELECT count(*) FROM pragma_table_info('tblMain') WHERE pk > "
                           "0) = 1 AND EXISTS (SELECT 1 FROM pragma_table_info('tblMain') WHERE "
                           "pk = 1 AND name = 'ID' COLLATE NOCASE AND upper(type) = 'INTEGER') "
                           "AND NOT EXISTS (SELECT 1 FROM pragma_index_list('tblMain') WHERE "
                           "origin = 'pk')"));
    return query.isValid() && query.step() == SQLITE_ROW && query.value(0).toInt() == 1;
}

} // namespace

// Members are built in the order the class declares them, not the order written here. m_db needs
// m_connection, and m_searchIndex needs m_path and m_notes, so those must stay declared first; the
// parameters have been moved from by then.
BookDatabase::BookDatabase(SqliteConnection connection, QString path)
    : m_connection(std::move(connection)), m_db(m_connection.get()), m_path(std::move(path)),
      m_notes(m_db), m_searchIndex(m_path, m_notes)
{}

void BookDatabase::startSearchIndex(const QString& folder)
{
    // open sets this flag after construction, so it is settled before a caller can get here.
    if (m_idIsRowNumber)
        m_searchIndex.start(folder);
}

// The prepared statements go before the connection they belong to.
BookDatabase::~BookDatabase() = default;

SqliteStatement BookDatabase::statement(const QString& sql) const
{
    return SqliteStatement(m_db, sql);
}

// Use the returned pointer before asking for a different SQL text: with 32 statements held, a new
// text empties the map and destroys them all. SQL that does not compile is not kept, so it is
// tried afresh at the next call.
SqliteStatement* BookDatabase::preparedStatement(const QString& sql)
{
    auto place = m_statements.find(sql);
    if (place == m_statements.end()) {
        auto statement = std::make_unique<SqliteStatement>(m_db, sql);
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
    if (const auto error = CheckBookHeader(path)) {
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
    // Reached in read-only mode, or when the read-write open failed outright; the message for a
    // failure then comes from this second attempt.
    if (!connection)
        connection.emplace(path, SQLITE_OPEN_READONLY | OnlyThisThread);
    sqlite3* db = connection->get();
    if (!connection->isOpen()) {
        result.error = OpenFailureMessage(path, db, connection->openResult());
        return result;
    }
    // Installed before the first query, so that the table check below already waits for a lock
    // instead of failing at once.
    sqlite3_busy_handler(db, WaitForBookLock, nullptr);
    // With plain codes, comparisons such as rc == SQLITE_BUSY or rc == SQLITE_IOERR match;
    // extended codes carry extra bits and would slip past them.
    sqlite3_extended_result_codes(db, 0);

    if (const auto error = CheckBookTable(path, db)) {
        result.error = *error;
        return result;
    }
    // A search streams through the bodies once, so a page cache that held
    // the whole book would only grow the program by the book's size; this
    // holds the indexes and the pages of a few sections.
    SqliteExecute(db, QStringLiteral("PRAGMA cache_size = -2048"));
    if (!RegisterJetLike(db)) {
        result.error = OpenFailureMessage(path, db, sqlite3_errcode(db));
        return result;
    }
    // The constructor is private, which std::make_unique could not reach.
    result.database.reset(new BookDatabase(std::move(*connection), path));
    result.database->m_hasNoteIndex = HasBookIndex(db, NoteIndexName);
    result.database->m_idIsRowNumber = idIsTheRowNumber(db);
    return result;
}

bool BookDatabase::isReadOnly() const
{
    // Asks the connection and not the open mode, so a book that SQLite itself fell back to opening
    // read-only is recognised too.
    return sqlite3_db_readonly(m_db, "main") == 1;
}

NoteWriteResult BookDatabase::writeNoteOver(qint64 id, const QString& note,
                                            const QVariant& loadedNote)
{
    const auto failure = [this](int rc) {
        NoteWriteResult result;
        const QFileInfo book(m_path);
        // Asked with the ids the writing itself uses.
        const auto mayWrite = [](const QString& path) {
            return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) ==
                   0;
        };
        // Must come before the plain read-only case: if the file can be written but its folder
        // cannot, SQLite may report SQLITE_READONLY as well, and the folder is what the reader has
        // to change.
        if ((rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_IOERR) &&
            mayWrite(book.absoluteFilePath()) && !mayWrite(book.absolutePath()))
            result.error = QStringLiteral("The note could not be saved: the folder \"%1\" of the "
                                          "book cannot be written (it must take the book's "
                                          "journal while a note is written).")
                               .arg(QDir::toNativeSeparators(book.absolutePath()));
        else if (rc == SQLITE_READONLY)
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
    if (isReadOnly())
        return failure(SQLITE_READONLY);

    // Runs before the transaction begins, so a backup made here holds the book without the new
    // note and does not meet this write's own lock.
    if (m_beforeNoteWrite)
        m_beforeNoteWrite();
    // Immediate takes the write lock now, so waiting for another program happens here and not
    // halfway through the update.
    SqliteTransaction transaction(m_db, SqliteTransaction::Lock::Immediate);
    if (transaction.beginResult() != SQLITE_OK)
        return failure(transaction.beginResult());
    NoteWriteResult result;
    // Assumed from here on; each failure below replaces the whole result, and the commit runs just
    // when this still stands.
    result.outcome = NoteWriteResult::Outcome::Written;
    {
        // IS matches NULL with NULL, which = would not, so a section without a note can get its
        // first one. The surrounding block finalizes the statement before the commit.
        SqliteStatement update(m_db, QStringLiteral("UPDATE tblMain SET note = ?1 "
                                                    "WHERE ID = ?2 AND note IS ?3"));
        if (!update.isValid()) {
            result = failure(sqlite3_errcode(m_db));
        } else {
            update.bind(1, note.isEmpty() ? QString() : note);
            update.bind(2, id);
            update.bind(3, loadedNote);
            const int rc = update.step();
            if (rc != SQLITE_DONE)
                result = failure(rc);
            else if (sqlite3_changes(m_db) != 1)
                result = storedNoteOf(id);
        }
    }
    if (result.outcome == NoteWriteResult::Outcome::Written) {
        m_notes.ownWriteBegun();
        // Read while the write lock is held, so the value cannot move before this commit.
        const std::optional<quint32> before = m_notes.headerCounter();
        const int rc = transaction.commit();
        if (rc != SQLITE_OK) {
            result = failure(rc);
        } else {
            m_notes.ownWriteCommitted(id, note.isEmpty() ? QByteArray() : note.toUtf8());
            const std::optional<quint32> after = m_notes.headerCounter();
            // A counter going from 41 to 42 is this commit alone, and the index may take it as
            // such. At 43 another change has come in as well, so the index is not told that the
            // new state is ours.
            if (before && after && *after == *before + 1)
                m_searchIndex.ownCommit(*after);
        }
    }
    return result;
}

// Why an update of the row with this ID changed nothing: the row is gone, or
// its note is no longer the one the update expected.
NoteWriteResult BookDatabase::storedNoteOf(qint64 id)
{
    NoteWriteResult result;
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
    const std::unique_ptr<SqliteBackup> copy = startCopyTo(destination);
    // A negative page count asks for all remaining pages in one step, so anything short of Done or
    // Failed is reported as a book in use.
    switch (copyStep(*copy, -1)) {
    case SqliteBackup::Step::Done:
        return {};
    case SqliteBackup::Step::Busy:
    case SqliteBackup::Step::More:
        return {QStringLiteral("the book is in use by another program"), true};
    case SqliteBackup::Step::Failed:
        break;
    }
    return {copy->error(), false};
}

std::unique_ptr<SqliteBackup> BookDatabase::startCopyTo(const QString& destination,
                                                        SqliteBackup::Flush flush) const
{
    return std::make_unique<SqliteBackup>(m_db, destination, flush);
}

SqliteBackup::Step BookDatabase::copyStep(SqliteBackup& copy, int pages) const
{
    // A book held by another program is not waited for: the note's own write
    // will wait, and say so.
    sqlite3_busy_handler(m_db, nullptr, nullptr);
    const SqliteBackup::Step step = copy.step(pages);
    // The handler belongs to the whole connection, so it must be put back after every step,
    // whatever the outcome; otherwise later reads and note writes would fail at once on a lock.
    sqlite3_busy_handler(m_db, WaitForBookLock, nullptr);
    return step;
}

QString BookDatabase::readFailure(int resultCode) const
{
    return ReadFailureMessage(m_path, m_db, resultCode, m_restoreAdvice);
}

NotedRowsResult BookDatabase::notedRows()
{
    NotedRowsResult result = m_notes.current();
    // An absent row set marks the failure; an empty set is a valid answer for a book without notes
    // and keeps its error untouched.
    if (!result.rows)
        result.error = readError(result.resultCode, result.error);
    return result;
}

QString BookDatabase::readError(int resultCode, const QString& words) const
{
    return ReadErrorText(m_path, m_db, resultCode, words, m_restoreAdvice);
}

QString BookDatabase::lastReadError(const QString& words) const
{
    // The code is that of the connection's latest call, so ask right after the failure, before
    // anything else runs on this connection.
    return readError(sqlite3_errcode(m_db), words);
}

QString BookDatabase::lastReadFailure() const
{
    return readFailure(sqlite3_errcode(m_db));
}

std::optional<QString> BookDatabase::damage() const
{
    return BookDamage(m_db);
}

} // namespace orisande
