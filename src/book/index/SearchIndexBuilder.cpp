#include "book/index/SearchIndexBuilder.h"

#include "book/index/DistinctTrigrams.h"
#include "book/sqlite/SqliteConnection.h"
#include "book/sqlite/SqliteStatement.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orisande {
namespace {

constexpr int RowsPerRead = 256;
// A run of rows read ends early once its texts pass this size.
constexpr qsizetype MostBytesPerRead = 1 << 20;
// Pages of the index merged in one step of the final merge (some 2 MB).
constexpr int PagesPerMergeStep = 500;
// Virtual machine steps between two looks at the cancel flag.
constexpr int StepsPerCancelLook = 64;
const QString FormatVersion = QStringLiteral("1");

// The book's change counter, read under the lock of the statement stepping:
// no value in WAL mode (its commits leave the header as it is).
std::optional<quint32> changeCounter(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return std::nullopt;
    unsigned char header[10] = {};
    if (file->pMethods->xRead(file, header, int(sizeof header), 18) != SQLITE_OK ||
        header[0] != 1 || header[1] != 1)
        return std::nullopt;
    return qFromBigEndian<quint32>(header + 6);
}

// Makes every statement on the connection stop (SQLITE_INTERRUPT) once
// `cancel` is set, a long merge inside FTS5 too.
void stopWhenCancelled(sqlite3* db, const std::atomic<bool>& cancel)
{
    sqlite3_progress_handler(
        db, StepsPerCancelLook,
        [](void* flag) {
            return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1
                                                                                                : 0;
        },
        const_cast<std::atomic<bool>*>(&cancel));
}

void report(std::atomic<SearchIndexStage>* stage, SearchIndexStage now)
{
    if (stage)
        stage->store(now, std::memory_order_release);
}

// What the index file says of itself; empty values when it cannot be read.
struct IndexAbout
{
    QString format;
    QString device;
    QString inode;
    QString checksum;
};

IndexAbout readAbout(const QString& indexPath)
{
    IndexAbout about;
    if (!QFile::exists(indexPath))
        return about;
    SqliteConnection index(indexPath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (!index.isOpen())
        return about;
    SqliteStatement select(index.get(), QStringLiteral("SELECT name, value FROM about"));
    while (select.isValid() && select.step() == SQLITE_ROW) {
        const QString name = select.value(0).toString();
        const QString value = select.value(1).toString();
        if (name == QLatin1String("format"))
            about.format = value;
        else if (name == QLatin1String("device"))
            about.device = value;
        else if (name == QLatin1String("inode"))
            about.inode = value;
        else if (name == QLatin1String("checksum"))
            about.checksum = value;
    }
    return about;
}

bool writeAbout(sqlite3* db, const IndexAbout& about)
{
    SqliteStatement insert(db, QStringLiteral("INSERT INTO about VALUES (?1, ?2)"));
    const std::pair<QString, QString> values[] = {{QStringLiteral("format"), about.format},
                                                  {QStringLiteral("device"), about.device},
                                                  {QStringLiteral("inode"), about.inode},
                                                  {QStringLiteral("checksum"), about.checksum}};
    for (const auto& [name, value] : values) {
        insert.bind(1, name);
        insert.bind(2, value);
        if (insert.step() != SQLITE_DONE)
            return false;
        insert.reset();
    }
    return true;
}

// The new index file, made by this program alone and readable by the reader
// alone.
class IndexWriter final
{
public:
    IndexWriter(const QString& path, const std::atomic<bool>& cancel)
        : m_path(path), m_cancel(cancel)
    {
        QFile::remove(path);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0)
            return;
        ::close(fd);
        m_connection.emplace(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
        sqlite3* db = m_connection->get();
        if (m_connection->isOpen()) {
            stopWhenCancelled(db, cancel);
            HandEachTrigramOnce(db); // only quicker: SQLite's own one makes the same index
        }
        m_ok = m_connection->isOpen() &&
               SqliteExecute(db, QStringLiteral("PRAGMA journal_mode = OFF")) == SQLITE_OK &&
               SqliteExecute(db, QStringLiteral("PRAGMA synchronous = OFF")) == SQLITE_OK &&
               SqliteExecute(db, QStringLiteral("BEGIN")) == SQLITE_OK &&
               SqliteExecute(db, QStringLiteral("CREATE TABLE about (name TEXT PRIMARY KEY, "
                                                "value TEXT) WITHOUT ROWID")) == SQLITE_OK &&
               SqliteExecute(db, QStringLiteral("CREATE VIRTUAL TABLE bodies USING fts5(body, "
                                                "tokenize = 'trigram', detail = none, "
                                                "content = '', columnsize = 0)")) == SQLITE_OK &&
               // The segments are merged once, at the end, into one.
               SqliteExecute(db, QStringLiteral("INSERT INTO bodies (bodies, rank) VALUES "
                                                "('automerge', 0)")) == SQLITE_OK;
        if (m_ok)
            m_insert.emplace(db,
                             QStringLiteral("INSERT INTO bodies (rowid, body) VALUES (?1, ?2)"));
        m_ok = m_ok && m_insert->isValid();
    }
    ~IndexWriter()
    {
        m_insert.reset();
        m_connection.reset();
        if (!m_finished)
            QFile::remove(m_path);
    }
    IndexWriter(const IndexWriter&) = delete;
    IndexWriter& operator=(const IndexWriter&) = delete;

    bool ok() const { return m_ok; }
    void add(qint64 id, const char* body, int bytes)
    {
        if (!m_ok)
            return;
        sqlite3_bind_int64(m_insert->get(), 1, id);
        sqlite3_bind_text(m_insert->get(), 2, body, bytes, SQLITE_STATIC);
        m_ok = m_insert->step() == SQLITE_DONE;
        m_insert->reset();
    }
    // Writes what the index is of, merges it into one piece and puts it in
    // place of `finalPath`.
    bool finish(const IndexAbout& about, const QString& finalPath)
    {
        m_insert.reset();
        sqlite3* db = m_ok ? m_connection->get() : nullptr;
        if (!db)
            return false;
        if (!writeAbout(db, about))
            return false;
        if (!mergeIntoOne(db) || SqliteExecute(db, QStringLiteral("COMMIT")) != SQLITE_OK)
            return false;
        if (m_connection->close() != SQLITE_OK)
            return false;
        m_connection.reset();
        if (::rename(QFile::encodeName(m_path).constData(),
                     QFile::encodeName(finalPath).constData()) != 0)
            return false;
        m_finished = true;
        return true;
    }

private:
    // The segments merged into one, as 'optimize' does, in steps of a few
    // milliseconds between which a cancel is seen. A step that changes no
    // more than the index's structure record found nothing left to merge.
    bool mergeIntoOne(sqlite3* db)
    {
        const QString step =
            QStringLiteral("INSERT INTO bodies (bodies, rank) VALUES ('merge', %1)")
                .arg(-PagesPerMergeStep);
        for (;;) {
            if (m_cancel.load(std::memory_order_relaxed))
                return false;
            const int before = sqlite3_total_changes(db);
            if (SqliteExecute(db, step) != SQLITE_OK)
                return false;
            if (sqlite3_total_changes(db) - before < 2)
                return true;
        }
    }

    QString m_path;
    const std::atomic<bool>& m_cancel;
    std::optional<SqliteConnection> m_connection;
    std::optional<SqliteStatement> m_insert;
    bool m_ok = false;
    bool m_finished = false;
};

// The rows of one run of the read, copied out of SQLite's pages so that the
// read lock goes before they are checksummed and indexed.
class RunOfRows final
{
public:
    void clear()
    {
        m_rows.clear();
        m_texts.resize(0); // keeps its room for the next run
    }
    void add(qint64 id, const char* body, int bytes, bool isNull)
    {
        m_rows.push_back({id, m_texts.size(), isNull ? -1 : bytes});
        m_texts.append(body, bytes);
    }
    int count() const { return int(m_rows.size()); }
    qsizetype bytes() const { return m_texts.size(); }
    qint64 lastId() const { return m_rows.back().id; }

    // Adds the rows to the checksum, and to the index when there is a writer.
    bool hand(QCryptographicHash& hash, IndexWriter* writer) const
    {
        for (const Row& row : m_rows) {
            const qint64 sizes[] = {qToLittleEndian(row.id), qToLittleEndian(qint64(row.bytes))};
            const char* text = m_texts.constData() + row.offset;
            const int bytes = std::max(row.bytes, 0);
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(sizes), sizeof sizes));
            hash.addData(QByteArrayView(text, bytes));
            if (writer && row.bytes >= 0)
                writer->add(row.id, text, bytes);
        }
        return !writer || writer->ok();
    }

private:
    struct Row
    {
        qint64 id;
        qsizetype offset;
        int bytes; // -1 for a NULL body
    };
    std::vector<Row> m_rows;
    QByteArray m_texts;
};

// One pass over the bodies in ID order: their checksum, each given to the
// writer when there is one. False when the book could not be read, the pass
// was cancelled or the book is in WAL mode.
bool readBodies(sqlite3* book, IndexWriter* writer, const std::atomic<bool>& cancel,
                QByteArray& checksum, SearchIndexBuild& build)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    SqliteStatement first(book,
                          QStringLiteral("SELECT ID, body FROM tblMain ORDER BY ID LIMIT ?1"));
    SqliteStatement next(book, QStringLiteral("SELECT ID, body FROM tblMain WHERE ID > ?2 ORDER "
                                              "BY ID LIMIT ?1"));
    if (!first.isValid() || !next.isValid())
        return false;
    bool firstRun = true;
    RunOfRows rows;
    for (bool more = true; more;) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        SqliteStatement& run = firstRun ? first : next;
        run.bind(1, qint64(RowsPerRead));
        if (!firstRun)
            run.bind(2, rows.lastId());
        rows.clear();
        int rc = SQLITE_DONE;
        bool cut = false;
        std::optional<quint32> counter;
        while (!cut && (rc = run.step()) == SQLITE_ROW) {
            if (rows.count() == 0)
                counter = changeCounter(book);
            rows.add(sqlite3_column_int64(run.get(), 0),
                     reinterpret_cast<const char*>(sqlite3_column_text(run.get(), 1)),
                     sqlite3_column_bytes(run.get(), 1),
                     sqlite3_column_type(run.get(), 1) == SQLITE_NULL);
            cut = rows.bytes() >= MostBytesPerRead;
        }
        if (rows.count() == 0 && firstRun)
            counter = changeCounter(book); // an empty book
        run.reset();                       // the read lock goes
        if (!cut && rc != SQLITE_DONE)
            return false;
        if (rows.count() > 0 || firstRun) {
            if (!counter)
                return false;
            if (firstRun)
                build.counterBefore = *counter;
            build.counterAfter = *counter;
        }
        if (!rows.hand(hash, writer))
            return false;
        firstRun = false;
        more = cut || rows.count() == RowsPerRead;
    }
    checksum = hash.result().toHex();
    return true;
}

SearchIndexBuild makeSearchIndex(const QString& bookPath, const BookFileIdentity& identity,
                                 const QString& indexPath, const std::atomic<bool>& cancel,
                                 std::atomic<SearchIndexStage>* stage)
{
    SearchIndexBuild build;
    SqliteConnection book(bookPath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (!book.isOpen())
        return build;
    stopWhenCancelled(book.get(), cancel);
    // The reads stream through the book once: a small cache is enough.
    SqliteExecute(book.get(), QStringLiteral("PRAGMA cache_size = -1024"));
    // A write lock held elsewhere is waited for a little, as the reader would.
    sqlite3_busy_timeout(book.get(), 2000);

    IndexAbout wanted{
        FormatVersion, QString::number(identity.device), QString::number(identity.inode), {}};
    const IndexAbout present = readAbout(indexPath);
    QByteArray checksum;
    if (present.format == wanted.format && present.device == wanted.device &&
        present.inode == wanted.inode && !present.checksum.isEmpty()) {
        report(stage, SearchIndexStage::Checking);
        if (!readBodies(book.get(), nullptr, cancel, checksum, build))
            return build;
        if (QString::fromLatin1(checksum) == present.checksum) {
            build.ready = true;
            return build;
        }
    }
    report(stage, SearchIndexStage::Writing);
    IndexWriter writer(indexPath + QStringLiteral(".part"), cancel);
    if (!writer.ok() || !readBodies(book.get(), &writer, cancel, checksum, build))
        return build;
    wanted.checksum = QString::fromLatin1(checksum);
    report(stage, SearchIndexStage::Merging);
    build.ready = writer.finish(wanted, indexPath);
    return build;
}

} // namespace

std::optional<BookFileIdentity> IdentityOfFile(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return BookFileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
}

SearchIndexBuild BuildSearchIndex(const QString& bookPath, const BookFileIdentity& identity,
                                  const QString& indexPath, const std::atomic<bool>& cancel,
                                  std::atomic<SearchIndexStage>* stage)
{
    const SearchIndexBuild build = makeSearchIndex(bookPath, identity, indexPath, cancel, stage);
    report(stage, SearchIndexStage::Ended);
    return build;
}

} // namespace orisande
