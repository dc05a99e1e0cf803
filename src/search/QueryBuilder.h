#pragma once

#include <QString>
#include <array>

namespace orisande {

inline constexpr int QueryBoxCount = 7;
inline constexpr int QueryConnectorCount = QueryBoxCount - 1;

enum class QueryConnector
{
    And,
    Or
};

using QueryBoxTexts = std::array<QString, QueryBoxCount>;
using QueryConnectors = std::array<QueryConnector, QueryConnectorCount>;

// The seven boxes of a paragraph query and the six connectors between them.
struct ParagraphQuery
{
    QueryBoxTexts boxes;
    QueryConnectors connectors{};
};

// "AND" or "OR", as the connector lists show them and as they go into SQL.
QString ConnectorText(QueryConnector connector);

// The text with its control characters (a NUL, a tab, an escape, ...)
// removed; line breaks stay. A NUL would cut the SQL text short.
QString SearchableText(const QString& text);

// The condition that the field contains the text anywhere under the Jet LIKE:
// field LIKE '*text*', the text quoted so that nothing in it ends the literal
// and without its control characters (SearchableText). Jet's pattern
// characters in the text keep their meaning.
QString ContainsCondition(const QString& field, const QString& text);

// The condition of a paragraph query: box 0's condition, then for each later
// box that is not empty its connector and its condition, in one flat sequence
// (AND binds before OR). Empty when box 0 is empty; a box of blanks counts.
QString QueryCondition(const QueryBoxTexts& boxes, const QueryConnectors& connectors);

// The record source of a paragraph query over tblMain, in the table's order.
// Empty when box 0 is empty.
QString QuerySql(const QueryBoxTexts& boxes, const QueryConnectors& connectors);

} // namespace orisande
