/*
 * Steps a record set for the navigator, turns typed text into a bounded page search, and places
 * and captions the floating section indicator. The functions keep no state of their own;
 * MoveByNavigator changes only the record set it is given. Typed text passes through LeadingNumber
 * and the range check in GotoPageCriteria, so the search is built from a number and not from raw
 * input.
 */
#include "navigation/PageNavigation.h"

#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"

#include <cmath>

namespace orisande {

QString PageRangeMessage()
{
    return QStringLiteral("Please enter or choose a number between ") +
           QString::number(FirstListedPage) + QStringLiteral(" and ") + QString::number(LastPage);
}

void MoveByNavigator(RecordSet& records, NavigatorMove move)
{
    if (records.RecordCount() == 0)
        return;
    const int last = records.RecordCount() - 1;
    switch (move) {
    case NavigatorMove::First:
        records.MoveFirst();
        break;
    case NavigatorMove::Last:
        records.MoveLast();
        break;
    case NavigatorMove::Previous:
        if (!records.hasCurrentRecord() && !records.BOF())
            records.MoveLast(); // from past the end back onto the last row
        else if (records.AbsolutePosition() > 0)
            records.MovePrevious();
        break;
    // From before the first row this lands on row 0. Past the end neither branch applies, so the
    // position stays as it is.
    case NavigatorMove::Next:
        if (!records.hasCurrentRecord() && records.BOF())
            records.MoveFirst();
        else if (records.hasCurrentRecord() && records.AbsolutePosition() < last)
            records.MoveNext();
        break;
    }
}

double LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    bool digits = false;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        digits = true;
    }
    // Digits on one side of the point are enough: ".5" is 0.5, while a lone "." leaves digits
    // false and gives 0. Exponents are not read, so "1e5" is 1.
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        qsizetype j = i + 1;
        while (j < text.size() && text.at(j).isDigit() && text.at(j).unicode() < 128) {
            ++j;
            digits = true;
        }
        i = j;
    }
    if (!digits)
        return 0;
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0;
}

std::optional<QString> GotoPageCriteria(const QString& typed)
{
    const double number = LeadingNumber(typed);
    // The fraction counts in the comparison: 346.5 is refused, while 12.5 passes and becomes "page
    // = 12.5".
    if (number < 1 || number > LastPage)
        return std::nullopt;
    return QStringLiteral("page = ") + QString::number(number, 'g', 15);
}

QPoint LocateIndicatorPosition(const QPoint& frameTopLeft, int indicatorWidth, int indicatorHeight,
                               int scrollBarHeight, int value, int maximum)
{
    // A maximum of 0 would divide by zero, so the indicator then stays at the frame's left edge.
    // With width 200, value 50 and maximum 100 the offset is 200 * 1.15 * 50 / 100 = 115.
    const double offset = maximum != 0 ? indicatorWidth * 1.15 * value / maximum : 0.0;
    return {frameTopLeft.x() + int(std::lround(offset)),
            frameTopLeft.y() + scrollBarHeight - indicatorHeight + 20};
}

QString LocateIndicatorCaption(int section)
{
    // The range check keeps the table from being indexed outside its sections; any other number
    // gives an empty numeral and the caption "Section ".
    const QString numeral =
        section >= 1 && section <= SectionCount ? RomanNumeral[section] : QString();
    return QStringLiteral("Section ") + QString(numeral).remove(QLatin1Char(' '));
}

} // namespace orisande
