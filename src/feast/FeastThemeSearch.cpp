#include "feast/FeastThemeSearch.h"

#include "book/BookDatabase.h"

#include <QStringList>
#include <sqlite3.h>

namespace orisande {
namespace {

// Finalizes the statement on every way out.
class Statement final
{
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt** out() { return &m_statement; }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace

ThemeSearchResult FindThemeSections(const BookDatabase& database, const QString& theme)
{
    ThemeSearchResult result;
    sqlite3* db = database.handle();
    if (db == nullptr) {
        result.error = QStringLiteral("The book is not open.");
        return result;
    }
    Statement statement;
    if (sqlite3_prepare_v2(db, "SELECT ID FROM tblMain WHERE body LIKE ?1", -1, statement.out(),
                           nullptr) != SQLITE_OK) {
        result.error = QString::fromUtf8(sqlite3_errmsg(db));
        return result;
    }
    const QByteArray pattern = (QLatin1Char('*') + theme + QLatin1Char('*')).toUtf8();
    sqlite3_bind_text(statement.get(), 1, pattern.constData(), int(pattern.size()),
                      SQLITE_TRANSIENT);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
        result.ids.append(sqlite3_column_int64(statement.get(), 0));
    if (step != SQLITE_DONE) {
        result.error = QString::fromUtf8(sqlite3_errmsg(db));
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
