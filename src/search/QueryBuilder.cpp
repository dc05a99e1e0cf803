/*
 * Builds the SELECT of a paragraph query in layers: each box's text loses its control characters,
 * is wrapped in a LIKE condition, joined to the earlier ones by its connector and put behind
 * WHERE. An empty first box gives an empty condition, which passes up as an empty statement.
 */
#include "search/QueryBuilder.h"

#include "book/file/BookSchema.h"
#include "book/jet/JetLike.h"

namespace orisande {

QString ConnectorText(QueryConnector connector)
{
    return connector == QueryConnector::Or ? QStringLiteral("OR") : QStringLiteral("AND");
}

QString SearchableText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        // A dropped character leaves no blank in its place: "a", a tab and "b" become "ab".
        if (ch.category() != QChar::Other_Control || ch == QLatin1Char('\r') ||
            ch == QLatin1Char('\n'))
            result += ch;
    }
    return result;
}

QString ContainsCondition(const QString& field, const QString& text)
{
    return field + QStringLiteral(" LIKE ") +
           SqlQuote(QLatin1Char('*') + SearchableText(text) + QLatin1Char('*'));
}

QString QueryCondition(const QueryBoxTexts& boxes, const QueryConnectors& connectors)
{
    if (boxes[0].isEmpty())
        return {};
    const QString field = QStringLiteral("body");
    QString condition = ContainsCondition(field, boxes[0]);
    for (int box = 1; box < QueryBoxCount; ++box) {
        if (boxes[box].isEmpty())
            continue;
        // Connector box - 1 stands to the left of its box, so a skipped box takes its connector
        // with it: "sea", empty, "ship" with And, Or gives body LIKE '*sea*' OR body LIKE
        // '*ship*'.
        condition += QLatin1Char(' ') + ConnectorText(connectors[box - 1]) + QLatin1Char(' ') +
                     ContainsCondition(field, boxes[box]);
    }
    return condition;
}

QString QuerySql(const QueryBoxTexts& boxes, const QueryConnectors& connectors)
{
    const QString condition = QueryCondition(boxes, connectors);
    if (condition.isEmpty())
        return {};
    return QStringLiteral("SELECT * FROM ") + BookTableName + QStringLiteral(" WHERE ") + condition;
}

} // namespace orisande
