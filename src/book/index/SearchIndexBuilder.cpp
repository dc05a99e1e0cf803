#include "book/index/SearchIndexBuilder.h"

#include "book/sqlite/SqliteConnection.h"
#include "book/sqlite/SqliteStatement.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orisande {
namespace {

constexpr int RowsPerRead = 256;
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
    explicit IndexWriter(const QString& path) : m_path(path)
    {
        QFile::remove(path);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0)
            return;
        ::close(fd);
        m_connection.emplace(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
        sqlite3* db = m_connection->get();
        m_ok = m_connection->isOpen() &&
               SqliteExecute(db, QStringLiteral("PRAGMA journal_mode = OFF")) == SQLITE_OK &&
               SqliteExecute(db, QStringLiteral("PRAGMA synchronous = OFF")) == SQLITE_OK &&
               SqliteExecute(db, QStringLiteral("BEGIN")) == SQLITE_OK &&
               SqliteExecute(db, QStringLiteral("CREATE TABLE about (name TEXT PRIMARY KEY, "
                                                "value TEXT) WITHOUT ROWID")) == SQLITE_OK &&
               SqliteExecute(db, QStringLiteral("CREATE VIRTUAL TABLE bodies USING fts5(body, "
                                                "tokenize = 'trigram', detail = none, "
                                                "content = '', columnsize = 0)")) == SQLITE_OK;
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
        if (SqliteExecute(db, QStringLiteral("INSERT INTO bodies (bodies) VALUES ('optimize')")) !=
                SQLITE_OK ||
            SqliteExecute(db, QStringLiteral("COMMIT")) != SQLITE_OK)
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
    QString m_path;
    std::optional<SqliteConnection> m_connection;
    std::optional<SqliteStatement> m_insert;
    bool m_ok = false;
    bool m_finished = false;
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
    qint64 lastId = 0;
    for (;;) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        SqliteStatement& run = firstRun ? first : next;
        run.bind(1, qint64(RowsPerRead));
        if (!firstRun)
            run.bind(2, lastId);
        int rows = 0;
        int rc = SQLITE_DONE;
        std::optional<quint32> counter;
        while ((rc = run.step()) == SQLITE_ROW) {
            if (rows++ == 0)
                counter = changeCounter(book);
            lastId = sqlite3_column_int64(run.get(), 0);
            const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(run.get(), 1));
            const int bytes = sqlite3_column_bytes(run.get(), 1);
            const bool isNull = sqlite3_column_type(run.get(), 1) == SQLITE_NULL;
            const qint64 sizes[] = {qToLittleEndian(lastId),
                                    qToLittleEndian(isNull ? qint64(-1) : qint64(bytes))};
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(sizes), sizeof sizes));
            hash.addData(QByteArrayView(body, bytes));
            if (writer && !isNull)
                writer->add(lastId, body, bytes);
        }
        if (rows == 0 && firstRun)
            counter = changeCounter(book); // an empty book
        run.reset();
        if (rc != SQLITE_DONE || (writer && !writer->ok()))
            return false;
        if (rows > 0 || firstRun) {
            if (!counter)
                return false;
            if (firstRun)
                build.counterBefore = *counter;
            build.counterAfter = *counter;
        }
        firstRun = false;
        if (rows < RowsPerRead)
            break;
    }
    checksum = hash.result().toHex();
    return true;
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
                                  const QString& indexPath, const std::atomic<bool>& cancel)
{
    SearchIndexBuild build;
    SqliteConnection book(bookPath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (!book.isOpen())
        return build;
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
        if (!readBodies(book.get(), nullptr, cancel, checksum, build))
            return build;
        if (QString::fromLatin1(checksum) == present.checksum) {
            build.ready = true;
            return build;
        }
    }
    IndexWriter writer(indexPath + QStringLiteral(".part"));
    if (!writer.ok() || !readBodies(book.get(), &writer, cancel, checksum, build))
        return build;
    wanted.checksum = QString::fromLatin1(checksum);
    build.ready = writer.finish(wanted, indexPath);
    return build;
}

} // namespace orisande
