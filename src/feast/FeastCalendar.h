#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace orisande {

// A Feast's begin date ("March 21") as that day of the given year; an
// invalid date when the text is not a month name and a day.
QDate FeastDateInYear(const QString& dateText, int year);

// The Feast (index 1 to 19) that the wizard opens on for the given day: the
// last in table order whose begin date, taken in the day's own year, lies
// from one day before to 18 days after it. Nothing when no Feast does.
std::optional<int> MatchingFeast(const QDate& day);
// The same, with the last Feast (Loftiness) when none matches.
int CurrentFeastIndex(const QDate& day);

// "Splendor (March 21)": one line of the wizard's Feast list.
QString FeastListLine(int index);
// The 19 lines in table order.
QStringList FeastListLines();

} // namespace orisande
