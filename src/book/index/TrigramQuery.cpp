/*
 * Derives, from a LIKE condition on the body, an FTS5 query that narrows the rows to be tested. A
 * record source is first cut down to its condition, which is parsed into OR groups of AND
 * patterns; each pattern then gives the trigrams of its literal runs. Where a step cannot vouch
 * for the result it gives no value, as a query that is too narrow would lose matching rows.
 */
#include "book/index/TrigramQuery.h"

#include "book/jet/BodyLikeCondition.h"
#include "book/jet/JetPattern.h"

namespace orisande {
namespace {

// The two characters of the Greek block whose foldings part (U+037F and
// U+03F3); every character below U+0250 folds alike.
bool foldsAlikeInGreek(char32_t c)
{
    return c >= 0x0370 && c < 0x0400 && c != 0x037F && c != 0x03F3;
}

// A term of an FTS5 query: in double quotes, each quote doubled.
QString quotedTerm(const QString& trigram)
{
    QString term = trigram;
    term.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + term + QLatin1Char('"');
}

} // namespace

bool FoldsAlikeInTrigramIndex(char32_t c)
{
    return c < 0x0250 || foldsAlikeInGreek(c);
}

QStringList TrigramsOf(const JetPattern& pattern)
{
    QStringList trigrams;
    for (const QList<char32_t>& run : pattern.literalRuns()) {
        // Counted afresh for each run, as a wildcard may put text between two of them: "ab*cd"
        // gives no trigram, "abc*d" gives only "abc".
        qsizetype stretch = 0; // characters that fold alike, up to here
        for (qsizetype i = 0; i < run.size(); ++i) {
            stretch = FoldsAlikeInTrigramIndex(run[i]) ? stretch + 1 : 0;
            if (stretch >= 3) {
                const QString trigram = QString::fromUcs4(run.constData() + i - 2, 3);
                if (!trigrams.contains(trigram))
                    trigrams.append(trigram);
            }
        }
    }
    return trigrams;
}

std::optional<QString> TrigramMatchOfCondition(const QString& condition)
{
    const std::optional<BodyLikeCondition> parsed = ParseBodyLikeCondition(condition);
    if (!parsed)
        return std::nullopt;
    QStringList groups;
    for (const QStringList& patterns : parsed->groups) {
        QStringList group;
        for (const QString& pattern : patterns) {
            for (const QString& trigram : TrigramsOf(JetPattern(pattern))) {
                const QString term = quotedTerm(trigram);
                if (!group.contains(term))
                    group.append(term);
            }
        }
        // A group without a trigram may be met by rows the index cannot point out, so it spoils
        // the whole OR: `body LIKE 'abc' OR body LIKE 'x'` gives no value.
        if (group.isEmpty())
            return std::nullopt;
        groups.append(QLatin1Char('(') + group.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
    }
    return groups.join(QStringLiteral(" OR "));
}

std::optional<QString> ConditionOfBookQuery(const QString& source)
{
    qsizetype at = 0;
    for (const QLatin1StringView word :
         {QLatin1StringView("SELECT"), QLatin1StringView("*"), QLatin1StringView("FROM"),
          QLatin1StringView("tblMain"), QLatin1StringView("WHERE")}) {
        while (at < source.size() && source.at(at).isSpace())
            ++at;
        if (QStringView(source).mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        at += word.size();
        // Each word needs a space after it, WHERE too, so "SELECT*FROM" is refused.
        if (at >= source.size() || !source.at(at).isSpace())
            return std::nullopt;
    }
    // The rest still begins with that space; ParseBodyLikeCondition() trims it.
    return source.mid(at);
}

} // namespace orisande
