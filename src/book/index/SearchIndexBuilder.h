#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <optional>

namespace orisande {

// Which file a book is: its device and inode.
struct BookFileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const BookFileIdentity&, const BookFileIdentity&) = default;
};
std::optional<BookFileIdentity> IdentityOfFile(const QString& path);

// What came of making sure the search index file holds the book's bodies.
struct SearchIndexBuild
{
    bool ready = false; // the file holds the bodies as they were read
    // The book's change counter when the read of the bodies began and when
    // it ended: commits between them other than the program's own notes may
    // have changed a body.
    quint32 counterBefore = 0;
    quint32 counterAfter = 0;
};

// How far a making of the index has come.
enum class SearchIndexStage
{
    Starting,
    Checking, // reading the bodies for the checksum of an index file there is
    Writing,  // reading the bodies into a new index file
    Merging,  // merging the new index into one piece
    Ended
};

// Reads the book's bodies through a connection of its own, in runs of rows
// that each hold SQLite's read lock for a moment only (a note written
// meanwhile waits for no one), and checks them against the index file at
// indexPath by its checksum of the bodies and the book's identity; when they
// differ (or there is no such file) it writes the index anew beside it
// (mode 0600) and puts it in the file's place. An FTS5 table with the
// trigram tokenizer and detail=none, without a copy of the text, whose row
// ids are the IDs. Stops early when `cancel` is set. Meant for a thread of
// its own: nothing here is shared but `cancel`, which stops any statement of
// its connections at once, and `stage`, when given, which it keeps up to date.
// A file it does not finish is removed; it never takes the index's name.
SearchIndexBuild BuildSearchIndex(const QString& bookPath, const BookFileIdentity& identity,
                                  const QString& indexPath, const std::atomic<bool>& cancel,
                                  std::atomic<SearchIndexStage>* stage = nullptr);

} // namespace orisande
