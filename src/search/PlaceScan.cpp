#include "search/PlaceScan.h"

#include "book/records/PageComposition.h"
#include "book/records/RecordIds.h"
#include "book/records/RecordRowReading.h"
#include "common/LineBreaks.h"

#include <algorithm>

namespace orisande {

QVector<int> PlaceStarts(const QString& paragraph, const QString& text)
{
    QVector<int> starts;
    for (int at = FindInPage(paragraph, text, 0); at >= 0;
         at = FindInPage(paragraph, text, at + int(text.size())))
        starts.append(at);
    return starts;
}

PlaceScan::PlaceScan(BookDatabase& database, QVector<qint64> ids, bool wholeTable, QString text,
                     Extent extent)
    : m_database(database), m_ids(std::move(ids)), m_wholeTable(wholeTable),
      m_text(std::move(text)), m_extent(extent)
{
    if (m_text.isEmpty())
        m_next = int(m_ids.size());
}

bool PlaceScan::scan(int rows, QVector<FoundPlace>& found)
{
    if (atEnd())
        return m_error.isEmpty();
    const int first = m_next;
    const int last = std::min(int(m_ids.size()), first + std::max(1, rows)) - 1;
    // The IDs of this run only: ReadRecordRun reads a range when they ascend
    // one by one as the whole table's do.
    const RecordIds run(m_ids.mid(first, last - first + 1), m_wholeTable);
    const QHash<qint64, RecordRow> read = ReadRecordRun(m_database, run, 0, last - first);
    if (read.isEmpty()) {
        m_error = QStringLiteral("The sections could not be read from the book.");
        m_next = int(m_ids.size());
        return false;
    }
    const QString roman = QStringLiteral("roman");
    const QString body = QStringLiteral("body");
    for (int position = first; position <= last; ++position) {
        const qint64 id = m_ids.at(position);
        const auto row = read.constFind(id);
        if (row == read.cend())
            continue; // gone from the book since the set was opened
        const QString paragraph = ComposeSection(row->value(roman), row->value(body));
        int at = FindInPage(paragraph, m_text, 0);
        if (at < 0)
            continue;
        ++m_sections;
        for (; at >= 0; at = FindInPage(paragraph, m_text, at + int(m_text.size()))) {
            found.append({position, id, at, int(m_text.size())});
            ++m_places;
            if (m_extent == Extent::FirstPlaces)
                break;
        }
    }
    m_next = last + 1;
    return true;
}

PlaceLine MakePlaceLine(const QVariant& roman, const QVariant& page, const QString& paragraph,
                        int start, int length, int around)
{
    PlaceLine line;
    const QString numeral = roman.isNull() ? QString() : roman.toString().trimmed();
    line.section = numeral + QStringLiteral("  p.") + PageNumberText(page);
    const int from = std::max(0, start - around);
    const int end = std::min(int(paragraph.size()), start + length + around);
    line.before = LineBreaksAsBlanks(paragraph.mid(from, start - from));
    line.hit = LineBreaksAsBlanks(paragraph.mid(start, length));
    line.after = LineBreaksAsBlanks(paragraph.mid(start + length, end - start - length));
    return line;
}

QString PlaceSummary(int places, int sections)
{
    if (places == 0)
        return QStringLiteral("No places");
    return QStringLiteral("%1 %2 in %3 %4")
        .arg(places)
        .arg(places == 1 ? QStringLiteral("place") : QStringLiteral("places"))
        .arg(sections)
        .arg(sections == 1 ? QStringLiteral("section") : QStringLiteral("sections"));
}

} // namespace orisande
