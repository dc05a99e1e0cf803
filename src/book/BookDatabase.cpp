#include "book/BookDatabase.h"

#include "book/BookSchema.h"
#include "book/JetLike.h"
#include "book/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <sqlite3.h>

namespace orisande {
namespace {

constexpr std::size_t MaxPreparedStatements = 32;

const QStringList RequiredFields = {QStringLiteral("ID"), QStringLiteral("page"),
                                    QStringLiteral("roman"), QStringLiteral("body"),
                                    QStringLiteral("note")};

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString cannotOpen(const QString& path, const QString& reason)
{
    return QStringLiteral("The book \"%1\" cannot be opened: %2").arg(shownPath(path), reason);
}

QString inUse(const QString& path)
{
    return QStringLiteral("The book \"%1\" is in use by another program and cannot be read. "
                          "Close that program and try again.")
        .arg(shownPath(path));
}

// SQLite is not allowed near a file until its 16-byte header says it is a
// database, so no other kind of file can be taken for an empty database.
std::optional<QString> checkHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpen(path, QStringLiteral("the file does not exist or cannot be read."));
    static const QByteArray magic("SQLite format 3\0", 16);
    if (file.read(16) != magic)
        return cannotOpen(path, QStringLiteral("it is not an SQLite database."));
    return std::nullopt;
}

QString engineFailure(const QString& path, sqlite3* db, int rc)
{
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return inUse(path);
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
        return cannotOpen(path,
                          QStringLiteral("the file is damaged (%1).").arg(SqliteErrorText(db)));
    return cannotOpen(path, SqliteErrorText(db) + QLatin1Char('.'));
}

std::optional<QString> checkSchema(const QString& path, sqlite3* db)
{
    SqliteStatement table(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                             "AND name = 'tblMain' COLLATE NOCASE"));
    if (!table.isValid())
        return engineFailure(path, db, sqlite3_errcode(db));
    const int rc = table.step();
    if (rc == SQLITE_DONE)
        return cannotOpen(path, QStringLiteral("it has no table tblMain."));
    if (rc != SQLITE_ROW)
        return engineFailure(path, db, rc);

    SqliteStatement columns(db, QStringLiteral("PRAGMA table_info(tblMain)"));
    if (!columns.isValid())
        return engineFailure(path, db, sqlite3_errcode(db));
    QStringList present;
    int step = SQLITE_DONE;
    while ((step = columns.step()) == SQLITE_ROW)
        present.append(columns.value(1).toString());
    if (step != SQLITE_DONE)
        return engineFailure(path, db, step);

    QStringList missing;
    for (const QString& field : RequiredFields) {
        if (!present.contains(field, Qt::CaseInsensitive))
            missing.append(field);
    }
    if (missing.size() == 1)
        return cannotOpen(
            path, QStringLiteral("the table tblMain has no field %1.").arg(missing.first()));
    if (!missing.isEmpty()) {
        const QString last = missing.takeLast();
        return cannotOpen(path, QStringLiteral("the table tblMain has no fields %1 and %2.")
                                    .arg(missing.join(QStringLiteral(", ")), last));
    }
    return std::nullopt;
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
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        bool made = true;
        for (const QString& index : CreateBookIndexSql) {
            if (made)
                made = sqlite3_exec(db, index.toUtf8().constData(), nullptr, nullptr, nullptr) ==
                       SQLITE_OK;
        }
        if (!made || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_busy_timeout(db, BookBusyTimeoutMs);
}

} // namespace

BookDatabase::BookDatabase(sqlite3* db, QString path) : m_db(db), m_path(std::move(path)) {}

BookDatabase::~BookDatabase()
{
    m_statements.clear();
    sqlite3_close_v2(m_db);
}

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
    if (const auto error = checkHeader(path)) {
        result.error = *error;
        return result;
    }

    const QByteArray name = QFile::encodeName(path);
    sqlite3* db = nullptr;
    int rc = SQLITE_CANTOPEN;
    if (mode == BookOpenMode::ReadWriteIfPossible) {
        // SQLite falls back to read-only by itself when the file is write-protected.
        rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        }
    }
    if (!db)
        rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        result.error = engineFailure(path, db, rc);
        sqlite3_close(db);
        return result;
    }
    sqlite3_busy_timeout(db, BookBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 0);

    if (const auto error = checkSchema(path, db)) {
        result.error = *error;
        sqlite3_close(db);
        return result;
    }
    // A search streams through the bodies once, so a page cache that held
    // the whole book would only grow the program by the book's size; this
    // holds the indexes and the pages of a few sections.
    sqlite3_exec(db, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
    if (!RegisterJetLike(db)) {
        result.error = engineFailure(path, db, sqlite3_errcode(db));
        sqlite3_close(db);
        return result;
    }
    if (sqlite3_db_readonly(db, "main") == 0)
        addMissingIndexes(db);
    result.database.reset(new BookDatabase(db, path));
    result.database->m_hasNoteIndex = hasIndex(db, NoteIndexName);
    return result;
}

bool BookDatabase::isReadOnly() const
{
    return sqlite3_db_readonly(m_db, "main") == 1;
}

QString BookDatabase::writeNote(qint64 id, const QString& note)
{
    const auto failure = [this](int rc) {
        if (rc == SQLITE_READONLY)
            return QStringLiteral("The note could not be saved: the book \"%1\" is read-only.")
                .arg(shownPath(m_path));
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            return QStringLiteral(
                       "The note could not be saved: the book \"%1\" is in use by another program.")
                .arg(shownPath(m_path));
        return QStringLiteral("The note could not be saved in the book \"%1\": %2")
            .arg(shownPath(m_path), SqliteErrorText(m_db));
    };
    if (isReadOnly())
        return failure(SQLITE_READONLY);

    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return failure(rc);
    QString error;
    {
        SqliteStatement update(m_db, QStringLiteral("UPDATE tblMain SET note = ?1 WHERE ID = ?2"));
        if (!update.isValid()) {
            error = failure(sqlite3_errcode(m_db));
        } else {
            update.bind(1, note.isEmpty() ? QString() : note);
            update.bind(2, id);
            rc = update.step();
            if (rc != SQLITE_DONE)
                error = failure(rc);
            else if (sqlite3_changes(m_db) != 1)
                error = QStringLiteral(
                            "The note could not be saved: the book \"%1\" has no section %2.")
                            .arg(shownPath(m_path))
                            .arg(id);
        }
    }
    if (error.isEmpty()) {
        rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return {};
        error = failure(rc);
    }
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
}

} // namespace orisande
