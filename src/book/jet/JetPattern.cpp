#include "book/jet/JetPattern.h"

#include <QChar>
#include <QStringDecoder>

namespace orisande {
namespace {

char32_t fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

uchar asciiLower(uchar c)
{
    return c >= 'A' && c <= 'Z' ? uchar(c + 32) : c;
}

uchar asciiUpper(uchar c)
{
    return c >= 'a' && c <= 'z' ? uchar(c - 32) : c;
}

} // namespace

JetPattern::JetPattern(QStringView pattern, std::optional<char32_t> escape)
    : m_source(pattern.toString()), m_escape(escape)
{
    const QList<uint> p = pattern.toUcs4();
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = p[i];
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
                if (k + 2 < close && p[k + 1] == U'-') {
                    set.ranges.append({p[k], p[k + 2]});
                    k += 3;
                } else {
                    set.ranges.append({p[k], p[k]});
                    ++k;
                }
            }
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

    prepareRuns();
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
        prepareUtf8Search();
    }
}

void JetPattern::prepareUtf8Search()
{
    for (const QString& segment : std::as_const(m_segments)) {
        AsciiSegment ascii;
        for (QChar c : segment) {
            if (c.unicode() >= 0x80)
                return;
            ascii.lower.append(char(asciiLower(uchar(c.unicode()))));
        }
        const qsizetype m = ascii.lower.size();
        ascii.skip.fill(quint8(qMin<qsizetype>(m, 255)));
        for (qsizetype j = qMax<qsizetype>(0, m - 1 - 255); j + 1 < m; ++j) {
            const uchar c = uchar(ascii.lower[j]);
            const auto shift = quint8(m - 1 - j);
            ascii.skip[c] = shift;
            ascii.skip[asciiUpper(c)] = shift;
        }
        m_watchLongS = m_watchLongS || ascii.lower.contains('s');
        m_watchKelvin = m_watchKelvin || ascii.lower.contains('k');
        m_asciiSegments.append(std::move(ascii));
    }
    m_utf8Search = true;
}

void JetPattern::append(Token token)
{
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
            if ((c >= range.low && c <= range.high) ||
                (folded >= range.foldedLow && folded <= range.foldedHigh)) {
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
            pi = starPi + 1;
            ti = ++starTi;
        } else {
            return false;
        }
    }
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
        if (end - position < suffix.size() || !text.endsWith(suffix, Qt::CaseInsensitive))
            return false;
        end -= suffix.size();
        --last;
    }
    for (qsizetype i = first; i <= last; ++i) {
        const QString& segment = m_segments[i];
        const qsizetype found = text.first(end).indexOf(segment, position, Qt::CaseInsensitive);
        if (found < 0)
            return false;
        position = found + segment.size();
    }
    return true;
}

bool JetPattern::matchesStored(QByteArrayView utf8, QString& buffer) const
{
    if (const std::optional<bool> matched = matchesUtf8(utf8))
        return *matched;
    if (buffer.size() < utf8.size())
        buffer.resize(qMax<qsizetype>(utf8.size(), 2 * buffer.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end = decoder.appendToBuffer(buffer.data(), utf8);
    return matches(QStringView(buffer.constData(), end - buffer.constData()));
}

std::optional<bool> JetPattern::matchesUtf8(QByteArrayView text) const
{
    if (!m_utf8Search)
        return std::nullopt;
    if ((m_watchLongS && text.contains(QByteArrayView("\xC5\xBF"))) ||
        (m_watchKelvin && text.contains(QByteArrayView("\xE2\x84\xAA"))))
        return std::nullopt;

    if (m_asciiSegments.isEmpty())
        return m_leadingStar || text.isEmpty();
    const qsizetype size = text.size();
    if (!m_leadingStar && !m_trailingStar && m_asciiSegments.size() == 1)
        return size == m_asciiSegments.first().lower.size() &&
               equalAscii(text.data(), m_asciiSegments.first());

    qsizetype first = 0;
    qsizetype last = m_asciiSegments.size() - 1;
    qsizetype position = 0;
    qsizetype end = size;
    if (!m_leadingStar) {
        const AsciiSegment& prefix = m_asciiSegments[first];
        if (size < prefix.lower.size() || !equalAscii(text.data(), prefix))
            return false;
        position = prefix.lower.size();
        ++first;
    }
    if (!m_trailingStar) {
        const AsciiSegment& suffix = m_asciiSegments[last];
        if (end - position < suffix.lower.size() ||
            !equalAscii(text.data() + end - suffix.lower.size(), suffix))
            return false;
        end -= suffix.lower.size();
        --last;
    }
    for (qsizetype i = first; i <= last; ++i) {
        const qsizetype found = findAscii(text, position, end, m_asciiSegments[i]);
        if (found < 0)
            return false;
        position = found + m_asciiSegments[i].lower.size();
    }
    return true;
}

bool JetPattern::equalAscii(const char* text, const AsciiSegment& segment)
{
    const qsizetype m = segment.lower.size();
    for (qsizetype j = 0; j < m; ++j) {
        if (asciiLower(uchar(text[j])) != uchar(segment.lower[j]))
            return false;
    }
    return true;
}

// Horspool's search, letter case ignored, within text[from, end).
qsizetype JetPattern::findAscii(QByteArrayView text, qsizetype from, qsizetype end,
                                const AsciiSegment& segment)
{
    const qsizetype m = segment.lower.size();
    const auto* t = reinterpret_cast<const uchar*>(text.data());
    const auto* p = reinterpret_cast<const uchar*>(segment.lower.constData());
    const uchar lastOfNeedle = p[m - 1];
    for (qsizetype i = from; i + m <= end;) {
        const uchar c = t[i + m - 1];
        if (asciiLower(c) == lastOfNeedle) {
            qsizetype j = m - 2;
            while (j >= 0 && asciiLower(t[i + j]) == p[j])
                --j;
            if (j < 0)
                return i;
        }
        i += segment.skip[c];
    }
    return -1;
}

} // namespace orisande
