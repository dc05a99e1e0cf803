#include "feast/FeastThemeSearch.h"

#include "book/file/BookDatabase.h"
#include "book/index/SearchIndex.h"
#include "book/jet/JetLike.h"
#include "book/sqlite/SqliteIdArray.h"
#include "book/sqlite/SqliteStatement.h"

#include <limits>
#include <optional>

namespace orisande {
namespace {

// The rows the index gives for the pattern, as a JSON array of IDs; no value
// when the index is not this book's, is not ready or cannot narrow the
// pattern down.
std::optional<QString> indexCandidates(const BookDatabase& database, SearchIndex* index,
                                       const QString& pattern)
{
    if (!index || !database.idIsRowNumber() || index->bookPath() != database.path())
        return std::nullopt;
    const std::optional<QString> match =
        index->matchFor(QStringLiteral("body LIKE ") + SqlQuote(pattern));
    if (!match)
        return std::nullopt;
    const std::optional<QVector<qint64>> candidates =
        index->candidates(*match, std::numeric_limits<qint64>::min(), true, 0);
    if (!candidates)
        return std::nullopt;
    return QString::fromLatin1(SqliteIdArray(*candidates));
}

} // namespace

ThemeSearchResult FindThemeSections(const BookDatabase& database, const QString& theme,
                                    SearchIndex* index)
{
    ThemeSearchResult result;
    const QString pattern = QLatin1Char('*') + theme + QLatin1Char('*');
    const std::optional<QString> candidates = indexCandidates(database, index, pattern);
    // The table gives its rows in ID order, the ID being the row number: the
    // candidates are read in that order too.
    SqliteStatement statement = database.statement(
        candidates ? QStringLiteral("SELECT ID FROM tblMain WHERE ID IN (SELECT value FROM "
                                    "json_each(?2)) AND body LIKE ?1 ORDER BY ID")
                   : QStringLiteral("SELECT ID FROM tblMain WHERE body LIKE ?1"));
    if (!statement.isValid()) {
        result.error = statement.error();
        return result;
    }
    statement.bind(1, pattern);
    if (candidates)
        statement.bind(2, *candidates);
    SqliteStatement::Step step = SqliteStatement::Step::Row;
    while ((step = statement.next()) == SqliteStatement::Step::Row)
        result.ids.append(statement.integer(0));
    if (step == SqliteStatement::Step::Failed) {
        result.error = database.lastReadError(statement.error());
        result.ids.clear();
    }
    return result;
}

QString ThemeRecordSource(const QVector<qint64>& ids)
{
    return QStringLiteral("SELECT * FROM tblMain WHERE ID IN (SELECT value FROM json_each('") +
           QString::fromLatin1(SqliteIdArray(ids)) + QStringLiteral("'))");
}

} // namespace orisande
