#include "search/NoteSearchPattern.h"

#include "search/QueryBuilder.h"

namespace orisande {
namespace {

// The pattern as SQLite has it from NoteSearchCriteria's literal.
QString patternOf(const QString& searchText)
{
    const QString pattern = QLatin1Char('*') + SearchableText(searchText) + QLatin1Char('*');
    return QString::fromUtf8(pattern.toUtf8());
}

} // namespace

NoteSearchPattern::NoteSearchPattern(const QString& searchText)
    : m_searchText(searchText), m_pattern(patternOf(searchText))
{}

bool NoteSearchPattern::matches(QByteArrayView storedNote, QString& buffer) const
{
    return m_pattern.matchesStored(storedNote, buffer);
}

} // namespace orisande
