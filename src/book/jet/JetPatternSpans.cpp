// The runs of text a Jet pattern matches, for showing what made a text match.
#include "book/jet/JetPatternSpans.h"

#include "book/jet/JetPattern.h"

namespace orisande {
namespace {

// The character at i, and how many UTF-16 units it takes.
char32_t characterAt(QStringView text, qsizetype i, qsizetype& width)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        width = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    width = 1;
    return c.unicode();
}

// The place `count` characters before `at`, or -1 when the text does not
// hold that many there.
qsizetype stepBack(QStringView text, qsizetype at, qsizetype count)
{
    for (; count > 0; --count) {
        if (at == 0)
            return -1;
        --at;
        if (at > 0 && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate())
            --at;
    }
    return at;
}

} // namespace

qsizetype JetPatternSpans::runEndAt(const JetPattern& pattern, QStringView text, qsizetype at,
                                    qsizetype first, qsizetype last)
{
    for (qsizetype k = first; k < last; ++k) {
        if (at >= text.size())
            return -1;
        qsizetype width = 1;
        if (!pattern.tokenMatches(k, characterAt(text, at, width)))
            return -1;
        at += width;
    }
    return at;
}

std::optional<TextSpan> JetPatternSpans::findRun(const JetPattern& pattern, QStringView text,
                                                 qsizetype from, const Run& run)
{
    if (!run.anchor.isEmpty()) {
        // Every match holds the anchor at the same place; the search ignores
        // letter case by the same folding as the tokens.
        for (qsizetype at = text.indexOf(run.anchor, from, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(run.anchor, at + 1, Qt::CaseInsensitive)) {
            const qsizetype start = stepBack(text, at, run.anchorOffset);
            if (start < from)
                continue;
            const qsizetype end = runEndAt(pattern, text, start, run.first, run.last);
            if (end >= 0)
                return TextSpan{int(start), int(end - start)};
        }
        return std::nullopt;
    }
    qsizetype width = 1;
    for (qsizetype at = from; at < text.size(); at += width) {
        characterAt(text, at, width);
        const qsizetype end = runEndAt(pattern, text, at, run.first, run.last);
        if (end >= 0)
            return TextSpan{int(at), int(end - at)};
    }
    return std::nullopt;
}

JetPatternSpans::JetPatternSpans(const JetPattern& pattern)
{
    qsizetype first = 0;
    qsizetype last = pattern.tokenCount();
    while (first < last && pattern.isStar(first))
        ++first;
    while (last > first && pattern.isStar(last - 1))
        --last;
    // A star never follows a star, so every run holds a token.
    for (qsizetype k = first; k < last;) {
        Run run{k, k, {}};
        while (run.last < last && !pattern.isStar(run.last))
            ++run.last;
        for (qsizetype t = run.first; t < run.last;) {
            qsizetype stretchEnd = t;
            while (stretchEnd < run.last && pattern.plainLiteral(stretchEnd))
                ++stretchEnd;
            if (stretchEnd - t > run.anchor.size()) {
                run.anchor.clear();
                for (qsizetype i = t; i < stretchEnd; ++i)
                    run.anchor.append(*pattern.plainLiteral(i));
                run.anchorOffset = t - run.first;
            }
            t = stretchEnd + 1;
        }
        m_runs.append(std::move(run));
        k = m_runs.last().last + 1;
    }
}

TextSpans JetPatternSpans::in(const JetPattern& pattern, QStringView text) const
{
    TextSpans found;
    qsizetype from = 0;
    while (!m_runs.isEmpty() && from < text.size()) {
        const std::optional<TextSpan> head = findRun(pattern, text, from, m_runs.first());
        if (!head)
            break;
        // Each later run as early as it goes gives the shortest match from
        // this start. When one cannot be placed, no later start can place it.
        qsizetype end = head->end();
        for (qsizetype r = 1; r < m_runs.size(); ++r) {
            const std::optional<TextSpan> next = findRun(pattern, text, end, m_runs[r]);
            if (!next)
                return found;
            end = next->end();
        }
        found.append({head->start, int(end - head->start)});
        from = end;
    }
    return found;
}

} // namespace orisande
