/*
 * Turns a plain search text into an FTS5 query of its overlapping trigrams and asks the index
 * which rows can hold it. The rows that come back are candidates only, still to be tested against
 * the text itself.
 */
#include "book/index/TextCandidates.h"

#include "book/index/SearchIndex.h"
#include "book/index/TrigramQuery.h"

#include <QStringList>
#include <limits>

namespace orisande {
namespace {

// A term of an FTS5 query: in double quotes, each quote doubled.
QString quotedTerm(const QString& trigram)
{
    QString term = trigram;
    term.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + term + QLatin1Char('"');
}

} // namespace

std::optional<QString> TrigramMatchOfText(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    QStringList terms;
    qsizetype stretch = 0; // characters that fold alike, up to here
    for (qsizetype i = 0; i < characters.size(); ++i) {
        // A character that does not fold alike sets the count back to 0, so no trigram spans it.
        stretch = FoldsAlikeInTrigramIndex(characters[i]) ? stretch + 1 : 0;
        if (stretch < 3)
            continue;
        // The trigram ends at i: "abcd" gives "abc" at i = 2 and "bcd" at i = 3, hence `"abc" AND
        // "bcd"`.
        const QString term = quotedTerm(QString::fromUcs4(
            reinterpret_cast<const char32_t*>(characters.constData()) + i - 2, 3));
        if (!terms.contains(term))
            terms.append(term);
    }
    if (terms.isEmpty())
        return std::nullopt;
    return terms.join(QStringLiteral(" AND "));
}

std::optional<QVector<qint64>> BodiesThatMayHold(SearchIndex& index, const QString& text, int limit)
{
    const std::optional<QString> match = TrigramMatchOfText(text);
    if (!match || !index.isReady())
        return std::nullopt;
    return index.candidates(*match, std::numeric_limits<qint64>::min(), true, limit);
}

} // namespace orisande
