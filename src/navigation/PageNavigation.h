#pragma once

#include <QPoint>
#include <QString>
#include <optional>

namespace orisande {

class RecordSet;

inline constexpr int FirstListedPage = 3;
inline constexpr int LastPage = 346;

inline const QString UnQueryFirstMessage = QStringLiteral(
    "Please press the UnQuery button to return all the paragraphs back before using this tool.");
inline const QString NotInQueryMessage =
    QStringLiteral("You can't use this tool in a query. Press the UnQuery button if need be.");
// "Please enter or choose a number between 3 and 346"
QString PageRangeMessage();

enum class NavigatorMove
{
    First,
    Previous,
    Next,
    Last
};

// A navigator button: first and last row, or one row back or forward.
// Previous on the first row and next on the last row stay on that row.
void MoveByNavigator(RecordSet& records, NavigatorMove move);

// The number at the start of a typed text: leading blanks skipped, reading
// stops at the first character that cannot continue the number, a text
// without a number counts as 0 ("12abc" is 12, "" is 0, "-3" is -3).
double LeadingNumber(const QString& text);

// The go-to-page search for a typed text: "page = 12", built from the number
// read from it, never from the text itself; nothing when the number lies
// outside 1 to 346.
std::optional<QString> GotoPageCriteria(const QString& typed);

// Where the floating section indicator rides while the scroll box is dragged,
// in twips: left = frame left + indicator width * 1.15 * value / maximum,
// top = frame top + scroll bar height - indicator height + 20.
QPoint LocateIndicatorPosition(const QPoint& frameTopLeft, int indicatorWidth, int indicatorHeight,
                               int scrollBarHeight, int value, int maximum);

// "Section XII": the indicator's caption for section n (numeral trimmed).
QString LocateIndicatorCaption(int section);

} // namespace orisande
