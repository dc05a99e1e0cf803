#include "search/PlaceScan.h"

#include "book/file/BookDatabase.h"
#include "book/records/PageComposition.h"
#include "book/sqlite/SqliteStatement.h"
#include "common/LineBreaks.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace orisande {

namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool IsAscii(QByteArrayView text)
{
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The first place of an ASCII text (in small letters) in UTF-8 text from
// `from` on, ASCII letters of either case matching; -1 if none. Horspool's
// search over the bytes with letters folded, skip from AsciiSkips.
qsizetype FindAscii(QByteArrayView text, QByteArrayView lower, const std::array<quint8, 256>& skip,
                    qsizetype from)
{
    const qsizetype n = lower.size();
    const char* data = text.data();
    const char lastOfText = lower.back();
    for (qsizetype at = from; at + n <= text.size();) {
        const char end = Lower(data[at + n - 1]);
        if (end == lastOfText) {
            qsizetype k = 0;
            while (k < n - 1 && Lower(data[at + k]) == lower[k])
                ++k;
            if (k == n - 1)
                return at;
        }
        at += skip[static_cast<unsigned char>(end)];
    }
    return -1;
}

std::array<quint8, 256> AsciiSkips(QByteArrayView lower)
{
    std::array<quint8, 256> skip;
    const qsizetype n = lower.size();
    skip.fill(quint8(std::min<qsizetype>(n, 255)));
    for (qsizetype i = 0; i + 1 < n; ++i)
        skip[static_cast<unsigned char>(lower[i])] = quint8(std::min<qsizetype>(n - 1 - i, 255));
    return skip;
}

// Whether UTF-8 text holds U+017F or U+212A, which fold to "s" and "k".
bool HoldsFoldingToAscii(QByteArrayView text)
{
    return text.indexOf(QByteArrayView("\xC5\xBF")) >= 0 ||
           text.indexOf(QByteArrayView("\xE2\x84\xAA")) >= 0;
}

QByteArrayView TrimBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == ' ')
        text = text.chopped(1);
    return text;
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
    : m_database(database), m_ids(std::move(ids)), m_wholeTable(wholeTable),
      m_text(std::move(text)), m_extent(extent)
{
    if (m_text.isEmpty())
        m_next = int(m_ids.size());
    m_rangeReads = m_wholeTable && std::is_sorted(m_ids.cbegin(), m_ids.cend()) &&
                   std::adjacent_find(m_ids.cbegin(), m_ids.cend()) == m_ids.cend();
    const QByteArray utf8 = m_text.toUtf8();
    if (IsAscii(utf8)) {
        for (const char c : utf8)
            m_asciiText.append(Lower(c));
        m_foldsFromOutsideAscii = m_asciiText.contains('s') || m_asciiText.contains('k');
        m_skip = AsciiSkips(m_asciiText);
    }
}

bool PlaceScan::scan(int rows, QVector<FoundPlace>& found)
{
    if (atEnd())
        return m_error.isEmpty();
    const int first = m_next;
    const int last = std::min(int(m_ids.size()), first + std::max(1, rows)) - 1;
    const QString fields = QStringLiteral("SELECT ID, roman, body FROM tblMain WHERE ");
    SqliteStatement* statement = nullptr;
    const int size = last - first + 1;
    if (m_rangeReads) {
        statement = m_database.preparedStatement(
            fields + QStringLiteral("ID BETWEEN ?1 AND ?2 ORDER BY ID"));
        if (statement) {
            statement->bind(1, m_ids.at(first));
            statement->bind(2, m_ids.at(last));
        }
    } else {
        // A list of IDs rounded up to a power of two, the last one repeated,
        // so that few statements serve every run.
        int listed = 1;
        while (listed < size)
            listed *= 2;
        QString list = QStringLiteral("?1");
        for (int i = 2; i <= listed; ++i)
            list += QStringLiteral(",?") + QString::number(i);
        statement = m_database.preparedStatement(fields + QStringLiteral("ID IN (") + list +
                                                 QStringLiteral(") ORDER BY ID"));
        if (statement) {
            for (int i = 0; i < listed; ++i)
                statement->bind(i + 1, m_ids.at(std::min(first + i, last)));
        }
    }
    if (!statement) {
        m_error = QStringLiteral("The sections could not be read from the book.");
        m_next = int(m_ids.size());
        return false;
    }

    // The rows come in ID order; their places go out in the set's order.
    QHash<qint64, QVector<FoundPlace>> byId;
    const bool inSetOrder = m_rangeReads;
    QVector<FoundPlace>& direct = found;
    SqliteStatement::Step step = SqliteStatement::Step::Done;
    int position = first;
    while ((step = statement->next()) == SqliteStatement::Step::Row) {
        const bool text = (statement->isText(1) || statement->isNull(1)) &&
                          (statement->isText(2) || statement->isNull(2));
        RowText read{statement->integer(0), {}, {}, text, {}, {}};
        if (text) {
            read.roman = statement->isNull(1) ? QByteArrayView() : statement->textBytes(1);
            read.body = statement->isNull(2) ? QByteArrayView() : statement->textBytes(2);
        } else {
            read.romanValue = statement->value(1);
            read.bodyValue = statement->value(2);
        }
        if (inSetOrder) {
            while (position < last && m_ids.at(position) != read.id)
                ++position; // a row gone from the book since the set was opened
            findInRow(read, position++, direct);
        } else {
            QVector<FoundPlace>& places = byId[read.id];
            if (places.isEmpty())
                findInRow(read, -1, places);
        }
    }
    statement->reset();
    if (step != SqliteStatement::Step::Done) {
        m_error = QStringLiteral("The sections could not be read from the book.");
        m_next = int(m_ids.size());
        return false;
    }
    if (!inSetOrder) {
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

void PlaceScan::findInRow(const RowText& row, int position, QVector<FoundPlace>& found)
{
    if (!row.text) {
        addPlaces(ComposeSection(row.romanValue, row.bodyValue), position, row.id, found);
        return;
    }
    if (m_asciiText.isEmpty()) {
        addPlaces(ComposeSection(row.roman.isNull() ? QVariant() : QString::fromUtf8(row.roman),
                                 row.body.isNull() ? QVariant() : QString::fromUtf8(row.body)),
                  position, row.id, found);
        return;
    }
    // The paragraph as UTF-8: in ASCII text an ASCII text is found in its bytes
    // exactly where Find finds it in the decoded text.
    m_paragraph.clear();
    m_paragraph.append(TrimBlanks(row.roman));
    m_paragraph.append(". ");
    m_paragraph.append(row.body);
    m_paragraph.append("\r\n\r\n");
    const qsizetype hit = FindAscii(m_paragraph, m_asciiText, m_skip, 0);
    if (hit < 0) {
        // Only U+017F and U+212A, folding to "s" and "k", could still make a place.
        if (m_foldsFromOutsideAscii && !IsAscii(m_paragraph) && HoldsFoldingToAscii(m_paragraph))
            addPlaces(QString::fromUtf8(m_paragraph), position, row.id, found);
        return;
    }
    if (!IsAscii(m_paragraph)) {
        addPlaces(QString::fromUtf8(m_paragraph), position, row.id, found);
        return;
    }
    const int length = int(m_text.size());
    ++m_sections;
    for (qsizetype at = hit; at >= 0;
         at = FindAscii(m_paragraph, m_asciiText, m_skip, at + length)) {
        found.append({position, row.id, int(at), length});
        ++m_places;
        if (m_extent == Extent::FirstPlaces)
            break;
    }
}

void PlaceScan::addPlaces(const QString& paragraph, int position, qint64 id,
                          QVector<FoundPlace>& found)
{
    int at = FindInPage(paragraph, m_text, 0);
    if (at < 0)
        return;
    ++m_sections;
    for (; at >= 0; at = FindInPage(paragraph, m_text, at + int(m_text.size()))) {
        found.append({position, id, at, int(m_text.size())});
        ++m_places;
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
