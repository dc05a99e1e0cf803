#include "shell/BookPrefetch.h"

#include "book/file/BookSchema.h"
#include "book/file/JetImport.h"
#include "common/BusyCursor.h"
#include "common/FileExists.h"

#include <QFileInfo>
#include <chrono>

namespace orisande {
namespace {

std::optional<PrefetchedBook> openAhead(const DatabaseFolders& folders)
{
    const QString name = ChooseDatabaseName(folders);
    if (!FileExists(name) || DetectBookFileKind(name) != BookFileKind::Sqlite)
        return std::nullopt;
    // At the reader's own place the book opens where it is, without a copy.
    const QString own = QFileInfo(ReaderBookPath(folders)).canonicalFilePath();
    if (own.isEmpty() || QFileInfo(name).canonicalFilePath() != own)
        return std::nullopt;
    PrefetchedBook ahead;
    ahead.name = name;
    ahead.book = PrepareBook(name, folders);
    if (ahead.book.database) {
        ahead.records = std::make_unique<RecordSet>(*ahead.book.database);
        ahead.records->setRecordSource(BookTableName);
        ahead.refreshed = ahead.records->Refresh();
    }
    return ahead;
}

} // namespace

BookPrefetch::BookPrefetch(const DatabaseFolders& folders)
    : m_result(std::async(std::launch::async, [folders] { return openAhead(folders); }))
{}

BookPrefetch::~BookPrefetch()
{
    if (m_result.valid())
        m_result.wait();
}

std::optional<PrefetchedBook> BookPrefetch::take(const QString& name)
{
    if (!m_result.valid())
        return std::nullopt;
    // A book another program holds keeps the thread waiting: the hourglass
    // shows meanwhile, as when the load opens the book itself.
    if (m_result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        const BusyCursor busy;
        m_result.wait();
    }
    std::optional<PrefetchedBook> ahead = m_result.get();
    if (!ahead || ahead->name != name)
        return std::nullopt;
    return ahead;
}

} // namespace orisande
