#include "search/PlaceScan.h"

#include "book/file/BookDatabase.h"
#include "book/index/TextCandidates.h"
#include "book/records/PageComposition.h"
#include "book/sqlite/SqliteStatement.h"
#include "common/LineBreaks.h"
#include "search/Utf8Bytes.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace orisande {

namespace {

// Whether a place of the text could lie outside the body: in the numeral,
// across the ". " after it or in the line breaks at the end. A text without
// ".", line breaks or a leading blank can lie outside the body only within
// the numeral, so the index's rows and the numerals that hold it are all
// that can hold a place.
bool IndexCanNarrow(const QString& text)
{
    return text.size() >= 3 && !text.startsWith(QLatin1Char(' ')) &&
           !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n'));
}

QVariant TextValue(QByteArrayView bytes)
{
    return bytes.isNull() ? QVariant() : QVariant(QString::fromUtf8(bytes));
}

} // namespace

// One row as the statement holds it while it is current.
struct PlaceScan::RowText
{
    qint64 id;
    QByteArrayView roman; // as stored, when both are text (or null)
    QByteArrayView body;
    bool text;           // roman and body are text or null: their bytes are searched
    QVariant romanValue; // otherwise their values
    QVariant bodyValue;
};

PlaceScan::PlaceScan(BookDatabase& database, QVector<qint64> ids, bool wholeTable, QString text,
                     Extent extent)
    : m_database(database), m_ids(std::move(ids)), m_text(std::move(text)), m_extent(extent)
{
    if (m_text.isEmpty()) {
        m_stage = Stage::ReadRows;
        m_next = int(m_ids.size());
    }
    m_ascending = wholeTable && std::is_sorted(m_ids.cbegin(), m_ids.cend()) &&
                  std::adjacent_find(m_ids.cbegin(), m_ids.cend()) == m_ids.cend();
    const QByteArray utf8 = m_text.toUtf8();
    if (IsAscii(utf8)) {
        LowerAscii(utf8, m_asciiText);
        m_foldsFromOutsideAscii = m_asciiText.contains('s') || m_asciiText.contains('k');
    }
}

PlaceScan::~PlaceScan() = default;

bool PlaceScan::atEnd() const
{
    return !m_error.isEmpty() || (m_stage == Stage::ReadRows && m_next >= m_ids.size());
}

bool PlaceScan::scan(int rows, QVector<FoundPlace>& found)
{
    if (atEnd())
        return m_error.isEmpty();
    switch (m_stage) {
    case Stage::AskIndex:
        askIndex();
        return true;
    case Stage::ReadRows:
        break;
    }
    return readRows(rows, found);
}

bool PlaceScan::fail()
{
    m_error = QStringLiteral("The sections could not be read from the book.");
    m_stage = Stage::ReadRows;
    m_next = int(m_ids.size());
    return false;
}

// Asks the index for the rows whose body may hold the text. Rows it names in
// great number are all read, as they would be without it.
void PlaceScan::askIndex()
{
    m_stage = Stage::ReadRows;
    if (!IndexCanNarrow(m_text))
        return;
    // Over more than half the whole table the rows are all read: the index
    // is asked for no more than that.
    const int most = m_ascending ? int(m_ids.size() / 2) + 1 : 0;
    std::optional<QVector<qint64>> candidates =
        BodiesThatMayHold(m_database.searchIndex(), m_text, most);
    if (!candidates || (most > 0 && candidates->size() >= most))
        return;
    qsizetype inSet = 0;
    for (const qint64 id : std::as_const(m_ids))
        inSet += std::binary_search(candidates->cbegin(), candidates->cend(), id) ? 1 : 0;
    if (inSet * 2 > m_ids.size())
        return;
    m_candidates = std::move(*candidates);
    m_narrowed = true;
}

// Whether the numeral of a row the index does not name holds the text
// (perhaps: untrimmed, it may hold it where the paragraph does not).
bool PlaceScan::numeralMayHold(const RowText& row)
{
    if (!row.text)
        return FindInPage(row.romanValue.toString(), m_text) >= 0;
    if (row.roman.isNull())
        return false;
    if (!m_asciiText.isEmpty() && IsAscii(row.roman)) {
        LowerAscii(row.roman, m_paragraph);
        return FindBytes(m_paragraph, m_asciiText, 0) >= 0;
    }
    return FindInPage(QString::fromUtf8(row.roman), m_text) >= 0;
}

// The statement that reads the rows from `first` to `last` of those to read:
// a range of IDs where they lie close together, else a list of IDs rounded
// up to a power of two, the last one repeated, so that few statements serve
// every run.
SqliteStatement* PlaceScan::rowsStatement(int first, int last)
{
    const QString fields = QStringLiteral("SELECT ID, roman, body FROM tblMain WHERE ");
    const int size = last - first + 1;
    if (m_ascending && m_ids.at(last) - m_ids.at(first) < 2 * qint64(size)) {
        SqliteStatement* statement = m_database.preparedStatement(
            fields + QStringLiteral("ID BETWEEN ?1 AND ?2 ORDER BY ID"));
        if (statement) {
            statement->bind(1, m_ids.at(first));
            statement->bind(2, m_ids.at(last));
        }
        return statement;
    }
    int listed = 1;
    while (listed < size)
        listed *= 2;
    QString list = QStringLiteral("?1");
    for (int i = 2; i <= listed; ++i)
        list += QStringLiteral(",?") + QString::number(i);
    SqliteStatement* statement = m_database.preparedStatement(
        fields + QStringLiteral("ID IN (") + list + QStringLiteral(") ORDER BY ID"));
    if (statement) {
        for (int i = 0; i < listed; ++i)
            statement->bind(i + 1, m_ids.at(std::min(first + i, last)));
    }
    return statement;
}

bool PlaceScan::readRows(int rows, QVector<FoundPlace>& found)
{
    const int first = m_next;
    const int last = std::min(int(m_ids.size()), first + std::max(1, rows)) - 1;
    SqliteStatement* statement = rowsStatement(first, last);
    if (!statement)
        return fail();

    // The rows come in ID order; their places go out in the set's order.
    QHash<qint64, QVector<FoundPlace>> byId;
    SqliteStatement::Step step = SqliteStatement::Step::Done;
    int position = first;
    while ((step = statement->next()) == SqliteStatement::Step::Row) {
        const bool text = (statement->isText(1) || statement->isNull(1)) &&
                          (statement->isText(2) || statement->isNull(2));
        RowText read{statement->integer(0), {}, {}, text, {}, {}};
        if (m_ascending) {
            // Rows between those to read, and rows gone from the book since
            // the set was opened, are passed over.
            while (position < last && m_ids.at(position) < read.id)
                ++position;
            if (m_ids.at(position) != read.id)
                continue;
        }
        if (text) {
            read.roman = statement->isNull(1) ? QByteArrayView() : statement->textBytes(1);
            read.body = statement->isNull(2) ? QByteArrayView() : statement->textBytes(2);
        } else {
            read.romanValue = statement->value(1);
            read.bodyValue = statement->value(2);
        }
        // A row the index does not name can hold a place only in its numeral.
        if (m_narrowed &&
            !std::binary_search(m_candidates.cbegin(), m_candidates.cend(), read.id) &&
            !numeralMayHold(read)) {
            if (m_ascending && ++position > last)
                break;
            continue;
        }
        if (m_ascending) {
            findInRow(read, position++, found);
            if (position > last)
                break;
        } else {
            QVector<FoundPlace>& places = byId[read.id];
            if (places.isEmpty())
                findInRow(read, -1, places);
        }
    }
    statement->reset();
    if (step == SqliteStatement::Step::Failed)
        return fail();
    if (!m_ascending) {
        for (int at = first; at <= last; ++at) {
            const auto places = byId.constFind(m_ids.at(at));
            if (places == byId.cend())
                continue; // gone from the book since the set was opened
            for (FoundPlace place : *places) {
                place.position = at;
                found.append(place);
            }
        }
    }
    m_next = last + 1;
    return true;
}

void PlaceScan::addPlaceAt(int position, qint64 id, int start, QVector<FoundPlace>& found)
{
    found.append({position, id, start, int(m_text.size())});
    ++m_places;
}

void PlaceScan::findInRow(const RowText& row, int position, QVector<FoundPlace>& found)
{
    ++m_rowsSearched;
    if (!row.text) {
        addPlaces(ComposeSection(row.romanValue, row.bodyValue), position, row.id, found);
        return;
    }
    const auto decoded = [&] {
        addPlaces(ComposeSection(TextValue(row.roman), TextValue(row.body)), position, row.id,
                  found);
    };
    if (m_asciiText.isEmpty())
        return decoded();
    // The paragraph as UTF-8, its ASCII capitals made small: an ASCII text
    // is found in its bytes exactly where Find finds it in the decoded text,
    // unless the text has "s" or "k" and the paragraph the letters that fold
    // to them.
    const QByteArrayView roman = TrimBlankBytes(row.roman);
    m_paragraph.resize(roman.size() + 2 + row.body.size() + 4);
    char* at = m_paragraph.data();
    // Whether a byte that ends U+017F or U+212A in UTF-8 was met on the way.
    bool mayFold = LowerAsciiInto(at, roman);
    mayFold |= LowerAsciiInto(at, ". ");
    mayFold |= LowerAsciiInto(at, row.body);
    mayFold |= LowerAsciiInto(at, "\r\n\r\n");
    const qsizetype length = m_asciiText.size();
    m_hits.clear();
    for (qsizetype hit = FindBytes(m_paragraph, m_asciiText, 0); hit >= 0;
         hit = FindBytes(m_paragraph, m_asciiText, hit + length)) {
        m_hits.append(hit);
        if (m_extent == Extent::FirstPlaces)
            break;
    }
    if (m_foldsFromOutsideAscii && mayFold && HoldsFoldingToAscii(m_paragraph))
        return decoded();
    if (m_hits.isEmpty())
        return;
    // Decoding drops a byte order mark at the start of either column.
    if (StartsWithByteOrderMark(row.roman) || StartsWithByteOrderMark(row.body) ||
        !ToUtf16Offsets(m_paragraph, m_hits))
        return decoded();
    ++m_sections;
    for (const qsizetype start : std::as_const(m_hits))
        addPlaceAt(position, row.id, int(start), found);
}

void PlaceScan::addPlaces(const QString& paragraph, int position, qint64 id,
                          QVector<FoundPlace>& found)
{
    int at = FindInPage(paragraph, m_text, 0);
    if (at < 0)
        return;
    ++m_sections;
    for (; at >= 0; at = FindInPage(paragraph, m_text, at + int(m_text.size()))) {
        addPlaceAt(position, id, at, found);
        if (m_extent == Extent::FirstPlaces)
            break;
    }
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
