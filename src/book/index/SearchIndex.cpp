/*
 * Keeps a book's trigram index usable through its whole life: a worker thread builds or checks it,
 * and the calling thread adopts the result, queries it and drops it when the book changes. start()
 * launches the worker, isReady() takes up its result and compares the book's change counter and
 * file identity, and candidates() reads the opened index. The worker shares m_build, m_stage,
 * m_done and m_cancel with the caller; the other members have no lock and belong to the calling
 * thread. candidates() does not check the book again, so matchFor() or isReady() has to come
 * first.
 */
#include "book/index/SearchIndex.h"

#include "book/index/BookChangeCounter.h"
#include "book/index/TrigramQuery.h"
#include "book/sqlite/SqliteStatement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sqlite3.h>
#include <sys/stat.h>

namespace orisande {
namespace {

// Makes the folder and those above it that are missing, each 0700.
bool makePrivateFolder(const QString& folder)
{
    // An absolute path lets the recursion end: the root is its own parent.
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).path();
    if (parent != absolute && !makePrivateFolder(parent))
        return false;
    // The second look accepts a folder that another process made after the first one, when mkdir
    // fails.
    return ::mkdir(QFile::encodeName(absolute).constData(), S_IRWXU) == 0 ||
           QFileInfo(absolute).isDir();
}

} // namespace

SearchIndex::SearchIndex(QString bookPath, const BookChangeCounter& changeCounter)
    : m_bookPath(std::move(bookPath)), m_changeCounter(changeCounter)
{}

SearchIndex::~SearchIndex()
{
    // Set before the join, so that the build stops early instead of being waited out.
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
    close();
}

QString SearchIndex::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/orisande");
}

QString SearchIndex::fileNameFor(const QString& bookPath, const BookFileIdentity& identity)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The colons keep device 1, inode 23 apart from device 12, inode 3.
    hash.addData(QString::number(identity.device).toUtf8() + ':' +
                 QString::number(identity.inode).toUtf8() + ':' +
                 QFile::encodeName(QFileInfo(bookPath).absoluteFilePath()));
    return QString::fromLatin1(hash.result().toHex().left(32)) + QStringLiteral(".trigrams");
}

void SearchIndex::start(const QString& folder)
{
    if (m_worker.joinable() || m_ready || m_failed)
        return;
    m_identity = IdentityOfFile(m_bookPath);
    if (!m_identity || !makePrivateFolder(folder)) {
        m_failed = true;
        return;
    }
    m_folder = folder;
    launch();
}

void SearchIndex::launch()
{
    // Cleared before the thread exists: earlier commits are already in the counter it reads first,
    // later ones must be kept. The previous thread must have been joined, since assigning to a
    // joinable std::thread ends the program.
    m_ownCommits.clear();
    m_done = false;
    m_cancel = false;
    m_stage = SearchIndexStage::Starting;
    const QString indexPath = m_folder + QLatin1Char('/') + fileNameFor(m_bookPath, *m_identity);
    m_worker = std::thread([this, book = m_bookPath, identity = *m_identity, indexPath] {
        // m_build is a plain member: the release store after it publishes it to the acquire load
        // in takeBuild().
        m_build = BuildSearchIndex(book, identity, indexPath, m_cancel, &m_stage);
        m_done.store(true, std::memory_order_release);
    });
}

void SearchIndex::waitForBuild()
{
    if (m_worker.joinable())
        m_worker.join();
}

void SearchIndex::ownCommit(quint32 counter)
{
    // Trust moves only by single steps: from 41, own commit 42 is followed, but 44 is not, as 43
    // was someone else's, and trusted() then sees the mismatch.
    m_ownCommits.insert(counter);
    if (m_ready && counter == m_trustedCounter + 1)
        m_trustedCounter = counter;
}

// The thread's result, once it has one: the index is ready when every commit
// during its read of the bodies was a note write of this program.
void SearchIndex::takeBuild()
{
    if (!m_done.load(std::memory_order_acquire))
        return;
    if (m_worker.joinable())
        m_worker.join();
    m_done = false;
    if (!m_build.ready) {
        m_failed = true;
        return;
    }
    // With 10 before and 12 after, own commits 11 and 12 bridge the read; with 12 alone the walk
    // stops at 10.
    quint32 counter = m_build.counterBefore;
    while (counter != m_build.counterAfter && m_ownCommits.count(counter + 1))
        ++counter;
    if (counter != m_build.counterAfter)
        return; // read again at the next look
    // Own commits made after the last read count as well.
    while (m_ownCommits.count(counter + 1))
        ++counter;
    const QString indexPath = m_folder + QLatin1Char('/') + fileNameFor(m_bookPath, *m_identity);
    if (sqlite3_open_v2(QFile::encodeName(indexPath).constData(), &m_index,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it has to be closed.
        close();
        m_failed = true;
        return;
    }
    m_trustedCounter = counter;
    m_ready = true;
}

bool SearchIndex::trusted()
{
    const std::optional<quint32> counter = m_changeCounter.changeCounter();
    if (!counter)
        return false; // a writer is at work, or the book is in WAL mode: no trust for now
    // The identity catches another file put at the same path with an equal counter.
    if (*counter == m_trustedCounter && IdentityOfFile(m_bookPath) == m_identity)
        return true;
    // The book changed under the index: it is checked again from the start.
    close();
    m_ready = false;
    if (IdentityOfFile(m_bookPath) == m_identity)
        launch();
    else
        m_failed = true;
    return false;
}

bool SearchIndex::isReady()
{
    if (m_failed)
        return false;
    if (!m_ready) {
        takeBuild();
        if (!m_ready) {
            // A build whose read met a foreign commit runs again.
            if (!m_worker.joinable() && !m_failed && !m_ready && !m_folder.isEmpty())
                launch();
            return false;
        }
    }
    return trusted();
}

void SearchIndex::close()
{
    // Statements go before their connection, which SQLite would otherwise keep alive until the
    // last is finalized.
    for (auto& statement : m_statements)
        statement.reset();
    if (m_index)
        sqlite3_close_v2(m_index);
    m_index = nullptr;
}

std::optional<QString> SearchIndex::matchFor(const QString& criteria)
{
    if (!isReady())
        return std::nullopt;
    return TrigramMatchOfCondition(criteria);
}

std::optional<QVector<qint64>> SearchIndex::candidates(const QString& match, qint64 fromId,
                                                       bool forward, int limit)
{
    if (!m_index)
        return std::nullopt;
    // One cached statement for each SQL text: backward with a limit gives 1 + 2 = 3.
    const int which = (forward ? 0 : 1) + (limit > 0 ? 2 : 0);
    std::unique_ptr<SqliteStatement>& statement = m_statements[which];
    if (!statement) {
        QString sql = forward ? QStringLiteral("SELECT rowid FROM bodies WHERE bodies MATCH ?1 AND "
                                               "rowid >= ?2 ORDER BY rowid")
                              : QStringLiteral("SELECT rowid FROM bodies WHERE bodies MATCH ?1 AND "
                                               "rowid <= ?2 ORDER BY rowid DESC");
        if (limit > 0)
            sql += QStringLiteral(" LIMIT ?3");
        statement = std::make_unique<SqliteStatement>(m_index, sql);
        if (!statement->isValid()) {
            statement.reset();
            return std::nullopt;
        }
    }
    statement->bind(1, match);
    statement->bind(2, fromId);
    if (limit > 0)
        statement->bind(3, qint64(limit));
    QVector<qint64> ids;
    int rc = SQLITE_DONE;
    while ((rc = statement->step()) == SQLITE_ROW)
        ids.append(sqlite3_column_int64(statement->get(), 0));
    statement->reset();
    // A partial list would silently lose matches, so it is dropped; no matches at all gives an
    // empty list instead.
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return ids;
}

} // namespace orisande
