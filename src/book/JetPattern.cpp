/*
 * Compiles a LIKE pattern into a list of tokens once, then tests texts against it without regard
 * to letter case. The constructor also cuts a pattern made only of literals and stars into literal
 * runs, and matches() then takes the quicker substring search. A pattern with "?", "#" or a real
 * set goes through the token walk instead. Both ways must cover the whole text, not just find the
 * pattern somewhere in it.
 */
#include "book/JetPattern.h"

#include <QChar>

namespace orisande {
namespace {

char32_t fold(char32_t c)
{
    // Folds one code point to one code point, so letters match across case but "ß" does not match
    // "ss".
    return QChar::toCaseFolded(c);
}

} // namespace

JetPattern::JetPattern(QStringView pattern, std::optional<char32_t> escape)
    : m_source(pattern.toString()), m_escape(escape)
{
    // UCS-4 makes a character outside the basic plane one element, so "?" or a set takes it whole
    // rather than half a surrogate pair.
    const QList<uint> p = pattern.toUcs4();
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = p[i];
        // Tested before the wildcards, so an escaped "*" becomes a literal. An escape character at
        // the very end has nothing to escape and is read by the branches below like any other.
        if (m_escape && c == *m_escape && i + 1 < n) {
            append({Kind::Literal, p[++i]});
        } else if (c == U'*') {
            append({Kind::Star});
        } else if (c == U'?') {
            append({Kind::AnyOne});
        } else if (c == U'#') {
            append({Kind::Digit});
        } else if (c == U'[') {
            const qsizetype close = p.indexOf(U']', i + 1);
            if (close < 0) {
                append({Kind::Literal, c}); // an unbalanced "[" stands for itself
                continue;
            }
            Token set{Kind::Set};
            qsizetype k = i + 1;
            if (k < close && p[k] == U'!') {
                set.negated = true;
                ++k;
            }
            while (k < close) {
                // A dash makes a range only with a character on both sides: "[a-c]" gives a to c,
                // while "[a-]" gives "a" and "-" as two single entries.
                if (k + 2 < close && p[k + 1] == U'-') {
                    set.ranges.append({p[k], p[k + 2]});
                    k += 3;
                } else {
                    set.ranges.append({p[k], p[k]});
                    ++k;
                }
            }
            // The loop's own ++i then steps past the closing bracket.
            i = close;
            if (!set.negated && set.ranges.isEmpty())
                continue; // "[]" matches the empty text
            if (!set.negated && set.ranges.size() == 1 && set.ranges[0].low == set.ranges[0].high)
                append({Kind::Literal, set.ranges[0].low}); // "[*]", "[?]", "[#]", "[[]"
            else
                append(std::move(set));
        } else {
            append({Kind::Literal, c});
        }
    }

    // The first and last tokens are noted because the runs alone do not tell "a*" from "*a": both
    // leave the single segment "a".
    if (m_literalsOnly) {
        m_leadingStar = !m_tokens.isEmpty() && m_tokens.first().kind == Kind::Star;
        m_trailingStar = !m_tokens.isEmpty() && m_tokens.last().kind == Kind::Star;
        QList<char32_t> run;
        for (const Token& token : std::as_const(m_tokens)) {
            if (token.kind == Kind::Star) {
                if (!run.isEmpty())
                    m_segments.append(QString::fromUcs4(run.constData(), run.size()));
                run.clear();
            } else {
                run.append(token.character);
            }
        }
        if (!run.isEmpty())
            m_segments.append(QString::fromUcs4(run.constData(), run.size()));
    }
}

void JetPattern::append(Token token)
{
    // Collapsing "**" to one star changes no result and spares the walk useless restarts.
    if (token.kind == Kind::Star && !m_tokens.isEmpty() && m_tokens.last().kind == Kind::Star)
        return;
    if (token.kind != Kind::Star && token.kind != Kind::Literal)
        m_literalsOnly = false;
    m_tokens.append(std::move(token));
}

bool JetPattern::matches(QStringView text) const
{
    return m_literalsOnly ? matchesSegments(text) : matchesTokens(text);
}

bool JetPattern::matchesToken(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case Kind::Literal:
        return c == token.character || fold(c) == fold(token.character);
    case Kind::AnyOne:
        return true;
    case Kind::Digit:
        return c >= U'0' && c <= U'9';
    case Kind::Set: {
        const char32_t folded = fold(c);
        bool inSet = false;
        for (const Range& range : token.ranges) {
            // The plain test is needed beside the folded one: in "[Z-a]" the underscore lies
            // between the ends, but the folded ends run from "z" down to "a" and hold nothing.
            if ((c >= range.low && c <= range.high) ||
                (folded >= fold(range.low) && folded <= fold(range.high))) {
                inSet = true;
                break;
            }
        }
        return inSet != token.negated;
    }
    case Kind::Star:
        break;
    }
    return false;
}

// Every token but the star takes exactly one character, so the classic
// backtrack-to-the-last-star walk is exact.
bool JetPattern::matchesTokens(QStringView textView) const
{
    const QList<uint> text = textView.toUcs4();
    const qsizetype n = text.size();
    const qsizetype m = m_tokens.size();
    qsizetype ti = 0;
    qsizetype pi = 0;
    qsizetype starPi = -1;
    qsizetype starTi = 0;
    while (ti < n) {
        if (pi < m && m_tokens[pi].kind == Kind::Star) {
            starPi = pi++;
            starTi = ti;
        } else if (pi < m && matchesToken(m_tokens[pi], text[ti])) {
            ++pi;
            ++ti;
        } else if (starPi >= 0) {
            // The star takes one more character and the tokens after it start again. With "*#b" on
            // "1a2b", "1" fits "#" but "a" is not "b", so the walk restarts at "a", then at "2",
            // and ends with "2b" matched.
            pi = starPi + 1;
            ti = ++starTi;
        } else {
            return false;
        }
    }
    // Once the text is used up, only a star can still match, as it may stand for nothing.
    while (pi < m && m_tokens[pi].kind == Kind::Star)
        ++pi;
    return pi == m;
}

bool JetPattern::matchesSegments(QStringView text) const
{
    if (m_segments.isEmpty())
        return m_leadingStar || text.isEmpty();
    if (!m_leadingStar && !m_trailingStar && m_segments.size() == 1)
        return text.compare(m_segments.first(), Qt::CaseInsensitive) == 0;

    qsizetype first = 0;
    qsizetype last = m_segments.size() - 1;
    qsizetype position = 0;
    qsizetype end = text.size();
    if (!m_leadingStar) {
        if (!text.startsWith(m_segments[first], Qt::CaseInsensitive))
            return false;
        position = m_segments[first].size();
        ++first;
    }
    if (!m_trailingStar) {
        const QString& suffix = m_segments[last];
        // The length test keeps prefix and suffix from sharing characters: "ab*bc" must not match
        // "abc", where one character is left for a suffix of two.
        if (end - position < suffix.size() || !text.endsWith(suffix, Qt::CaseInsensitive))
            return false;
        end -= suffix.size();
        --last;
    }
    for (qsizetype i = first; i <= last; ++i) {
        const QString& segment = m_segments[i];
        // Taking the earliest place for each segment leaves the most room for the next ones, so no
        // backtracking is needed. Cutting the text at end keeps the search out of the suffix.
        const qsizetype found = text.first(end).indexOf(segment, position, Qt::CaseInsensitive);
        if (found < 0)
            return false;
        position = found + segment.size();
    }
    return true;
}

} // namespace orisande
