/*
 * Turns what the reader typed into record criteria, and finds where a hit lies within the page or
 * note those criteria brought up.
 */
#include "search/FindText.h"

#include "book/records/PageComposition.h"
#include "search/QueryBuilder.h"

namespace orisande {

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString FindTextCriteria(const QString& findText)
{
    return ContainsCondition(QStringLiteral("body"), TrimBlanks(findText));
}

QString NoteSearchCriteria(const QString& searchText)
{
    return ContainsCondition(QStringLiteral("note"), searchText);
}

std::optional<int> NextHitInPage(const QString& pageText, int selectionStart, const QString& locate)
{
    if (selectionStart == 0)
        return std::nullopt;
    // With a selection start of 10 and a four-letter text the search resumes at 14, so hits never
    // overlap. The sum is made in qsizetype, so it cannot overflow int before the check against
    // the page's size.
    const qsizetype from = qsizetype(selectionStart) + locate.size();
    if (from > pageText.size())
        return std::nullopt;
    const int hit = FindInPage(pageText, locate, int(from));
    if (hit < 0)
        return std::nullopt;
    return hit;
}

int NoteHitStart(const QString& note, const QString& searchText)
{
    const qsizetype hit = note.indexOf(searchText, 0, Qt::CaseSensitive);
    return hit < 0 ? 0 : int(hit);
}

} // namespace orisande
