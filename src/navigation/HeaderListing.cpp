#include "navigation/HeaderListing.h"

#include "book/file/BookSchema.h"
#include "book/records/RecordSet.h"
#include "common/ProgramFlags.h"
#include "navigation/HeaderLine.h"

#include <limits>
#include <optional>

namespace orisande {
namespace {

// Rejects an ID that is null, not a number or outside -32768 to 32767, so the narrowing cast
// cannot change its value.
std::optional<qint16> HeaderId(const QVariant& id)
{
    if (id.isNull())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = id.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min() ||
        value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(value);
}

// The characters of a body the walk reads: the line's text and room for
// the blanks before it.
constexpr int BodyStartRead = 2 * HeaderTextLength;

// The body's start gives the line that the whole body gives when a
// character that is no white space comes at or after the line's last
// character: the trimmed body is then longer than the line's text.
bool decidesLine(const QString& start)
{
    qsizetype first = 0;
    while (first < start.size() && start.at(first).isSpace())
        ++first;
    qsizetype last = start.size() - 1;
    while (last >= first && start.at(last).isSpace())
        --last;
    return last - first + 1 >= HeaderTextLength;
}

// The body as the line needs it: its start, when that gives the line.
QVariant HeaderBody(const RecordSet& records, const RecordRow& row)
{
    if (!row.bodyIsStart || decidesLine(row.body.toString()))
        return row.body;
    return records.field(QStringLiteral("body"));
}

// One line for the current record, or nothing when it cannot be listed.
bool AppendCurrentRecord(const RecordSet& records, HeaderListing& listing)
{
    const RecordRow* row = records.currentRow();
    if (!row)
        return false;
    const QVariant body = HeaderBody(records, *row);
    const std::optional<QString> line = HeaderLine(row->roman, row->page, body);
    const std::optional<qint16> id = HeaderId(row->id);
    if (!line || !id)
        return false;
    listing.lines.append(*line);
    listing.ids.append(*id);
    return true;
}

} // namespace

QString HeadersCountCaption(int count, bool queryActive)
{
    const QString start = queryActive ? QStringLiteral("Headers from your 'Query' (")
                                      : QStringLiteral("All headers from current page onward (");
    return start + QString::number(count) + QStringLiteral(" displayed)");
}

HeaderListing ListHeaders(RecordSet& records, ProgramFlags& flags)
{
    HeaderListing listing;
    listing.caption = AllHeadersCaption;
    const RecordWalk walk(records, HeaderLineLimit, BodyStartRead);
    flags.WritingText = true;
    const RecordBookmark start = records.Bookmark();
    flags.UpdatingGotoList = true;
    if (flags.QueryActive)
        records.MoveFirst();
    do {
        if (!AppendCurrentRecord(records, listing)) {
            listing.failed = true;
            break;
        }
        // A row that cannot be read (the reader has been told) ends the list there.
        if (!records.MoveNext())
            break;
        if (listing.lines.size() >= HeaderLineLimit) {
            listing.limitReached = true;
            break;
        }
    } while (!records.EOF());

    if (listing.failed) {
        flags.WritingText = false;
        flags.UpdatingGotoList = false;
        // The query is gone from the record set, so the program leaves the query state too.
        flags.QueryActive = false;
        records.setRecordSource(BookTableName);
        records.Refresh();
        return listing;
    }
    flags.UpdatingGotoList = false;
    records.setBookmark(start);
    listing.caption = HeadersCountCaption(int(listing.lines.size()), flags.QueryActive);
    flags.WritingText = false;
    return listing;
}

} // namespace orisande
