#pragma once

#include "book/file/BookPreparation.h"
#include "book/records/RecordSet.h"

#include <QString>
#include <future>
#include <memory>
#include <optional>

namespace orisande {

// The book as a thread of its own opened it and read its list of sections,
// while the windows were being made.
struct PrefetchedBook
{
    QString name;                       // the candidate chosen
    PreparedBook book;                  // the open book, or why it did not open
    std::unique_ptr<RecordSet> records; // on the whole book; null when the book did not open
    bool refreshed = false;             // what the records' Refresh() gave
};

// Opens the reader's book on a thread of its own, for the main window's load
// to take: the plain case only, an SQLite book at the reader's own place. A
// Jet file to import and a book to copy are left to the load, which shows the
// hourglass meanwhile. Nothing is written; the load still takes the lock
// before any write.
class BookPrefetch final
{
public:
    explicit BookPrefetch(const DatabaseFolders& folders);
    // Waits for the thread when nobody took its book.
    ~BookPrefetch();
    Q_DISABLE_COPY_MOVE(BookPrefetch)

    // The book opened ahead when it is the one chosen as name; once.
    std::optional<PrefetchedBook> take(const QString& name);

private:
    std::future<std::optional<PrefetchedBook>> m_result;
};

} // namespace orisande
