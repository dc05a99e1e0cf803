#include "book/index/TrigramQuery.h"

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

struct LikeTest
{
    QString pattern;
    QString joinBefore; // "AND" or "OR", empty for the first
};

// `body LIKE '...'` tests joined by AND and OR, the whole text and nothing else.
std::optional<QList<LikeTest>> likeTests(const QString& condition)
{
    const QString text = condition.trimmed();
    QList<LikeTest> tests;
    qsizetype at = 0;
    const auto skipSpaces = [&] {
        while (at < text.size() && text.at(at).isSpace())
            ++at;
    };
    const auto takeWord = [&](QLatin1StringView word) {
        if (text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = at + word.size();
        if (after < text.size() && !text.at(after).isSpace() && text.at(after) != QLatin1Char('\''))
            return false;
        at = after;
        skipSpaces();
        return true;
    };
    QString join;
    while (true) {
        if (!takeWord(QLatin1StringView("body")) || !takeWord(QLatin1StringView("LIKE")))
            return std::nullopt;
        if (at >= text.size() || text.at(at) != QLatin1Char('\''))
            return std::nullopt;
        QString pattern;
        for (++at;; ++at) {
            if (at >= text.size())
                return std::nullopt;
            if (text.at(at) == QLatin1Char('\'')) {
                if (at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\'')) {
                    pattern += QLatin1Char('\'');
                    ++at;
                    continue;
                }
                ++at;
                break;
            }
            pattern += text.at(at);
        }
        tests.append({pattern, join});
        skipSpaces();
        if (at == text.size())
            return tests;
        if (takeWord(QLatin1StringView("AND")))
            join = QStringLiteral("AND");
        else if (takeWord(QLatin1StringView("OR")))
            join = QStringLiteral("OR");
        else
            return std::nullopt;
    }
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
    const std::optional<QList<LikeTest>> tests = likeTests(condition);
    if (!tests)
        return std::nullopt;
    QStringList groups;
    QStringList group;
    const auto closeGroup = [&] {
        if (group.isEmpty())
            return false;
        groups.append(QLatin1Char('(') + group.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
        group.clear();
        return true;
    };
    for (const LikeTest& test : *tests) {
        if (test.joinBefore == QLatin1String("OR") && !closeGroup())
            return std::nullopt;
        for (const QString& trigram : TrigramsOf(JetPattern(test.pattern))) {
            const QString term = quotedTerm(trigram);
            if (!group.contains(term))
                group.append(term);
        }
    }
    if (!closeGroup())
        return std::nullopt;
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
        if (at >= source.size() || !source.at(at).isSpace())
            return std::nullopt;
    }
    return source.mid(at);
}

} // namespace orisande
