#include "feast/FeastThemeSearch.h"

#include "book/file/BookDatabase.h"
#include "book/sqlite/SqliteStatement.h"

#include <QStringList>
#include <sqlite3.h>

namespace orisande {

ThemeSearchResult FindThemeSections(const BookDatabase& database, const QString& theme)
{
    ThemeSearchResult result;
    if (database.handle() == nullptr) {
        result.error = QStringLiteral("The book is not open.");
        return result;
    }
    SqliteStatement statement(database.handle(),
                              QStringLiteral("SELECT ID FROM tblMain WHERE body LIKE ?1"));
    if (!statement.isValid()) {
        result.error = statement.error();
        return result;
    }
    statement.bind(1, QLatin1Char('*') + theme + QLatin1Char('*'));
    int step = SQLITE_ROW;
    while ((step = statement.step()) == SQLITE_ROW)
        result.ids.append(statement.integer(0));
    if (step != SQLITE_DONE) {
        result.error = statement.error();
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
