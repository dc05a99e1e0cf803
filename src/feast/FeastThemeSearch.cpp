#include "feast/FeastThemeSearch.h"

#include "book/file/BookDatabase.h"
#include "book/sqlite/SqliteStatement.h"

#include <QStringList>

namespace orisande {

ThemeSearchResult FindThemeSections(const BookDatabase& database, const QString& theme)
{
    ThemeSearchResult result;
    SqliteStatement statement =
        database.statement(QStringLiteral("SELECT ID FROM tblMain WHERE body LIKE ?1"));
    if (!statement.isValid()) {
        result.error = statement.error();
        return result;
    }
    statement.bind(1, QLatin1Char('*') + theme + QLatin1Char('*'));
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
    QStringList numbers;
    numbers.reserve(ids.size());
    for (const qint64 id : ids)
        numbers << QString::number(id);
    return QStringLiteral("SELECT * FROM tblMain WHERE ID IN (") +
           numbers.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace orisande
