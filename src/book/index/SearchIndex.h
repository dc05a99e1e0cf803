#pragma once

#include "book/index/SearchIndexBuilder.h"

#include <QString>
#include <QVector>
#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <thread>

struct sqlite3;

namespace orisande {

class BookChangeCounter;
class SqliteStatement;

// An index of the book's bodies kept beside the book, in the reader's cache
// folder, never in it: an FTS5 table with the trigram tokenizer that narrows
// a search by `body LIKE` patterns down to the rows holding the patterns'
// trigrams. The rows it gives are candidates only; the search tests each with
// the Jet matcher, so it finds exactly what a scan would.
//
// The index is made (or checked against the bodies, by their checksum) on a
// thread of its own with its own connection, once start() is called; until
// then, and whenever the book may have changed since (its file is another
// one, or a commit other than this program's own note writes moved its change
// counter), candidates() gives nothing and searches read the bodies as
// before. A folder that cannot be written means no index, and no message.
class SearchIndex final
{
public:
    SearchIndex(QString bookPath, const BookChangeCounter& changeCounter);
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // Begins making the index in this folder (made 0700 when missing), on a
    // thread of its own; nothing when it is being made or ready already.
    void start(const QString& folder);
    // Whether the index is ready and holds the book as it is now.
    bool isReady();
    // The book file it indexes, as it was named to it.
    const QString& bookPath() const { return m_bookPath; }
    // How far the thread making or checking the index has come.
    SearchIndexStage stage() const { return m_stage.load(std::memory_order_acquire); }
    // Waits until the thread has ended (for tests and the benchmark).
    void waitForBuild();

    // This program committed a note write that made the change counter this.
    void ownCommit(quint32 counter);

    // The MATCH expression that narrows this criteria down, when the index
    // is ready and the criteria are of the form it knows (TrigramQuery.h).
    std::optional<QString> matchFor(const QString& criteria);
    // The IDs of the rows that meet the MATCH expression, from `fromId` on
    // (that ID included) in the direction of the walk, in that order, at
    // most `limit` of them (all when limit <= 0); no value when the index
    // cannot be read.
    std::optional<QVector<qint64>> candidates(const QString& match, qint64 fromId, bool forward,
                                              int limit);

    // The reader's cache folder for the index files: $XDG_CACHE_HOME/orisande.
    static QString defaultFolder();
    // The index file's name for a book: by the file's identity.
    static QString fileNameFor(const QString& bookPath, const BookFileIdentity& identity);

private:
    void launch();
    void takeBuild();
    bool trusted();
    void close();

    QString m_bookPath;
    const BookChangeCounter& m_changeCounter;
    QString m_folder;
    std::optional<BookFileIdentity> m_identity;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
    std::atomic<SearchIndexStage> m_stage{SearchIndexStage::Starting};
    SearchIndexBuild m_build; // written by the worker before m_done
    bool m_ready = false;
    bool m_failed = false;
    quint32 m_trustedCounter = 0;
    std::set<quint32> m_ownCommits; // since the thread began its read
    sqlite3* m_index = nullptr;
    std::unique_ptr<SqliteStatement> m_statements[4];
};

} // namespace orisande
