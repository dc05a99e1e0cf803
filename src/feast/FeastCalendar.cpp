/*
 * Reads the Feast table's begin dates, kept as text like "March 21", as dates in a chosen year,
 * picks the Feast for a given day and builds the wizard's list lines. Feast indexes run from 1 to
 * FeastCount.
 */
#include "feast/FeastCalendar.h"

#include "book/reference/ReferenceTables.h"

#include <array>

namespace orisande {
namespace {

constexpr std::array<const char*, 12> MonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

} // namespace

QDate FeastDateInYear(const QString& dateText, int year)
{
    // Runs of blanks collapse first, so " March  21 " still gives exactly two parts.
    const QStringList parts = dateText.simplified().split(QLatin1Char(' '));
    if (parts.size() != 2)
        return {};
    bool dayOk = false;
    const int day = parts.at(1).toInt(&dayOk);
    if (!dayOk)
        return {};
    for (std::size_t m = 0; m < MonthNames.size(); ++m) {
        if (parts.at(0).compare(QLatin1String(MonthNames[m]), Qt::CaseInsensitive) == 0)
            return QDate(year, int(m) + 1, day);
    }
    return {};
}

std::optional<int> MatchingFeast(const QDate& day)
{
    std::optional<int> match;
    for (int i = 1; i <= FeastCount; ++i) {
        const QDate begins = FeastDateInYear(FeastDate[i], day.year());
        if (!begins.isValid())
            continue;
        // Positive while the Feast is still to come. For March 21, March 2 gives 19 and misses,
        // March 3 gives 18 and matches, and March 22 gives -1 and still matches.
        const qint64 days = day.daysTo(begins);
        if (days >= -1 && days < 19)
            match = i;
    }
    return match;
}

int CurrentFeastIndex(const QDate& day)
{
    return MatchingFeast(day).value_or(FeastCount);
}

QString FeastListLine(int index)
{
    return FeastName[index] + QStringLiteral(" (") + FeastDate[index] + QLatin1Char(')');
}

QStringList FeastListLines()
{
    QStringList lines;
    for (int i = 1; i <= FeastCount; ++i)
        lines << FeastListLine(i);
    return lines;
}

} // namespace orisande
