/*
 * Serves the noted rows from memory while 22 bytes of the file's header still match those taken
 * with the rows, and reads them again through SQLite otherwise. A read stores rows and header
 * together, under a read transaction of its own. A write of this program is bracketed by
 * ownWriteBegun and ownWriteCommitted, which patch the held list when no other commit came between
 * and drop it otherwise. An unreadable header or WAL mode leads to a fresh read or to no value.
 */
#include "book/file/BookNotes.h"

#include "book/sqlite/SqliteStatement.h"
#include "book/sqlite/SqliteTransaction.h"

#include <algorithm>
#include <optional>
#include <sqlite3.h>

namespace orisande {
namespace {

// The header from its file format numbers (offset 18: 1 and 1 with a rollback
// journal, 2 and 2 in WAL mode) to the free-list count (offset 39).
constexpr int HeaderOffset = 18;
// The change counter's four bytes (offset 24, big-endian) within that run.
constexpr int ChangeCounterAt = 24 - HeaderOffset;

// The cast to uchar keeps a byte above 127 from spreading its sign over the higher bits. Bytes 0,
// 0, 1, 2 give 258.
quint32 counterOf(const std::array<char, 22>& header)
{
    quint32 counter = 0;
    for (int i = 0; i < 4; ++i)
        counter = (counter << 8) | uchar(header[ChangeCounterAt + i]);
    return counter;
}

// Hands out SQLite's own open file. Opening the book a second time would be harmful: on POSIX
// systems, closing that descriptor drops the locks this process holds on the file.
sqlite3_file* bookFile(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return nullptr;
    return file;
}

} // namespace

BookNotes::BookNotes(sqlite3* db) : m_db(db) {}

NotedRowsResult BookNotes::current()
{
    if (m_rows) {
        Header header{};
        if (!writerActive() && readHeader(header) && header == m_header)
            return {m_rows, {}};
        m_rows.reset();
    }
    return readRows();
}

void BookNotes::ownWriteBegun()
{
    // The write lock is this program's own by now, so writerActive() would say yes; the header
    // alone decides.
    Header header{};
    m_ownWriteOverHeldRows = m_rows && readHeader(header) && header == m_header;
}

void BookNotes::ownWriteCommitted(qint64 id, const QByteArray& note)
{
    const bool overHeldRows = m_ownWriteOverHeldRows;
    m_ownWriteOverHeldRows = false;
    Header header{};
    // A counter of 41 at the start must be 42 now; 43 means that another commit came too, whose
    // change the held rows lack.
    if (!overHeldRows || !readHeader(header) || counterOf(header) != counterOf(m_header) + 1) {
        m_rows.reset();
        return;
    }
    // Results already handed out share the old list, so the change goes into a copy.
    auto rows = std::make_shared<NotedRowList>(*m_rows);
    const auto place = std::find_if(rows->begin(), rows->end(),
                                    [id](const NotedRow& row) { return row.id == id; });
    // Null means no note; an empty note that is not null is still a noted row and stays in the
    // list.
    if (note.isNull()) {
        if (place != rows->end())
            rows->erase(place);
    } else if (place != rows->end()) {
        place->note = note;
    } else {
        rows->append({id, note});
    }
    m_rows = std::move(rows);
    m_header = header;
}

std::optional<quint32> BookNotes::changeCounter() const
{
    const std::optional<Header> header = trustedHeader();
    return header ? std::optional<quint32>(counterOf(*header)) : std::nullopt;
}

std::optional<quint32> BookNotes::headerCounter() const
{
    const std::optional<Header> header = headerUnderReadLock();
    return header ? std::optional<quint32>(counterOf(*header)) : std::nullopt;
}

std::optional<BookFileHeader> BookNotes::trustedHeader() const
{
    if (writerActive())
        return std::nullopt;
    return headerUnderReadLock();
}

std::optional<BookFileHeader> BookNotes::headerUnderReadLock() const
{
    Header header{};
    if (!readHeader(header))
        return std::nullopt;
    return header;
}

// A connection of this program or another program holds a write lock: it may
// be committing, so only SQLite can say what is committed.
bool BookNotes::writerActive() const
{
    // Doubt counts as an active writer: reserved starts at 1, and a missing file or a failed check
    // gives true as well.
    sqlite3_file* file = bookFile(m_db);
    int reserved = 1;
    return !file || file->pMethods->xCheckReservedLock(file, &reserved) != SQLITE_OK ||
           reserved != 0;
}

bool BookNotes::readHeader(Header& header) const
{
    // The read covers offsets 18 to 39; a file shorter than 40 bytes gives a short-read error and
    // so false.
    sqlite3_file* file = bookFile(m_db);
    if (!file ||
        file->pMethods->xRead(file, header.data(), int(header.size()), HeaderOffset) != SQLITE_OK)
        return false;
    return header[0] == 1 && header[1] == 1;
}

NotedRowsResult BookNotes::readRows()
{
    // The rows and the header are read in one read transaction, so no commit
    // can come between them.
    std::optional<SqliteTransaction> transaction;
    // Inside a transaction that is already open a second BEGIN would fail. The rows are then read
    // within it and returned but not held, as they may include changes not yet committed.
    if (sqlite3_get_autocommit(m_db) != 0)
        transaction.emplace(m_db, SqliteTransaction::Lock::Deferred);
    const bool ownTransaction = transaction && transaction->beginResult() == SQLITE_OK;
    auto rows = std::make_shared<NotedRowList>();
    QString error;
    int resultCode = SQLITE_OK;
    {
        SqliteStatement select(
            m_db, QStringLiteral("SELECT ID, note FROM tblMain WHERE note IS NOT NULL"));
        int rc = SQLITE_DONE;
        while (select.isValid() && (rc = select.step()) == SQLITE_ROW) {
            // The text is asked for before its length, so that the length counts the bytes of the
            // UTF-8 form.
            const auto* note = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
            rows->append({sqlite3_column_int64(select.get(), 0),
                          QByteArray(note, sqlite3_column_bytes(select.get(), 1))});
        }
        if (!select.isValid() || rc != SQLITE_DONE) {
            error = select.error();
            resultCode = select.isValid() ? rc : sqlite3_errcode(m_db);
        }
    }
    Header header{};
    // The header must be read before the commit below, which gives up the read lock.
    const bool trusted = ownTransaction && error.isEmpty() && readHeader(header);
    // After a failed read the transaction rolls back as it goes.
    if (ownTransaction && error.isEmpty())
        transaction->commit();
    if (!error.isEmpty())
        return {nullptr, error, resultCode};
    if (trusted) {
        m_rows = rows;
        m_header = header;
    }
    return {rows, {}};
}

} // namespace orisande
