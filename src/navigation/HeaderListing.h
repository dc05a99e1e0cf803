#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace orisande {

struct ProgramFlags;
class RecordSet;

inline constexpr int HeaderLineLimit = 500;
inline const QString AllHeadersCaption = QStringLiteral("All Headers");

// The lines of the headers index and, line for line, the section IDs they lead to.
struct HeaderListing
{
    QStringList lines;
    QVector<qint16> ids;
    bool limitReached = false; // stopped at HeaderLineLimit lines
    bool failed = false;       // a record could not be listed; the book was reopened
    QString caption;
};

// "All headers from current page onward (12 displayed)", or the query form.
QString HeadersCountCaption(int count, bool queryActive);

// Lists the records from the current one onward (from the first one when a
// query is active), at most HeaderLineLimit of them, with WritingText and
// UpdatingGotoList set for the walk, and returns the record set to where it
// was. When a record cannot be listed (no current record, a null or too long
// numeral, an ID outside 16 bits) the listing ends there, the record source
// goes back to the whole book, QueryActive is cleared, the record set is
// refreshed and the caption stays "All Headers".
HeaderListing ListHeaders(RecordSet& records, ProgramFlags& flags);

} // namespace orisande
