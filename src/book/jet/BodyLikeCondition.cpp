/*
 * Parses the condition in one pass from left to right, with `at` as the cursor that both lambdas
 * and the main loop move. Each turn of the loop takes one whole test and then the end, an OR or an
 * AND; anything else gives no value.
 */
#include "book/jet/BodyLikeCondition.h"

namespace orisande {

std::optional<BodyLikeCondition> ParseBodyLikeCondition(const QString& condition)
{
    const QString text = condition.trimmed();
    BodyLikeCondition parsed;
    QStringList group;
    qsizetype at = 0;
    const auto skipSpaces = [&] {
        while (at < text.size() && text.at(at).isSpace())
            ++at;
    };
    // A word that does not fit leaves `at` where it was, so AND can be tried at the same place
    // after OR.
    const auto takeWord = [&](QLatin1StringView word) {
        if (text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = at + word.size();
        // The word must end here: "bodyx" is refused, while LIKE'a' without a space passes.
        if (after < text.size() && !text.at(after).isSpace() && text.at(after) != QLatin1Char('\''))
            return false;
        at = after;
        skipSpaces();
        return true;
    };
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
                // A doubled quote stands for one quote within the pattern: 'it''s' gives it's.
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
        group.append(pattern);
        skipSpaces();
        if (at == text.size()) {
            parsed.groups.append(group);
            return parsed;
        }
        // OR closes the group and AND keeps it open: tests a AND b OR c give the groups (a, b) and
        // (c). After either word the loop demands another test, so a condition ending in AND or OR
        // is refused.
        if (takeWord(QLatin1StringView("OR"))) {
            parsed.groups.append(group);
            group.clear();
        } else if (!takeWord(QLatin1StringView("AND"))) {
            return std::nullopt;
        }
    }
}

} // namespace orisande
