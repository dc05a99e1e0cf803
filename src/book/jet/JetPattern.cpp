/*
 * Compiles a Jet LIKE pattern into tokens and tests texts against it by one of three ways. A
 * pattern of literals and stars alone becomes segments found by case-insensitive search, directly
 * on the UTF-8 bytes when the segments are all ASCII; any other pattern is walked token by token
 * over whole characters. The constructor prepares the tables and the matching methods only read
 * them, so the caller supplies the one buffer that decoding needs.
 */
#include "book/jet/JetPattern.h"

#include <QChar>
#include <QStringDecoder>

namespace orisande {
namespace {

// Folds one character to one character, so a literal token always stands for exactly one character
// of the text.
char32_t fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

// Bytes from 0x80 up, the parts of longer UTF-8 characters, pass unchanged.
uchar asciiLower(uchar c)
{
    return c >= 'A' && c <= 'Z' ? uchar(c + 32) : c;
}

uchar asciiUpper(uchar c)
{
    return c >= 'a' && c <= 'z' ? uchar(c - 32) : c;
}

// The UTF-8 bytes of U+017F LATIN SMALL LETTER LONG S and U+212A KELVIN SIGN,
// the only characters outside ASCII that fold to ASCII letters.
constexpr uchar LongS[] = {0xC5, 0xBF};
constexpr uchar Kelvin[] = {0xE2, 0x84, 0xAA};

} // namespace

JetPattern::JetPattern(QStringView pattern, std::optional<char32_t> escape)
    : m_source(pattern.toString()), m_escape(escape)
{
    const QList<uint> p = pattern.toUcs4();
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = p[i];
        // An escape at the very end has nothing to make literal and is read as it would be without
        // the escape clause.
        if (m_escape && c == *m_escape && i + 1 < n) {
            append({Kind::Literal, p[++i]});
        } else if (c == U'*') {
            append({Kind::Star});
        } else if (c == U'?') {
            append({Kind::AnyOne});
        } else if (c == U'#') {
            append({Kind::Digit});
        } else if (c == U'[') {
            // The first "]" closes the set, even right after the bracket: "[]a]" is an empty set
            // followed by "a]". "[!]" is a complement of nothing and so takes any one character.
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
                // A hyphen makes a range only with a character on both sides within the set:
                // "[a-]" is "a" or "-", and "[a-c-]" is the range a to c or "-".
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
            // A literal in place of a set of one character keeps the pattern on the segment
            // searches, which a Set token would rule out.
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
        // Cuts the tokens at the stars: "*ab*c" gives the segments "ab" and "c", with
        // m_leadingStar set and m_trailingStar not.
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
            // One character outside ASCII leaves m_utf8Search false; matchesUtf8() then gives no
            // value and the segments gathered so far are not read.
            if (c.unicode() >= 0x80)
                return;
            ascii.lower.append(char(asciiLower(uchar(c.unicode()))));
        }
        const qsizetype m = ascii.lower.size();
        // A byte that is no part of a match lets the window move by the whole segment, capped at
        // 255 to fit a quint8. A shift that is too short costs time but passes no match.
        ascii.skip.fill(quint8(qMin<qsizetype>(m, 255)));
        // Starts where the shift fits a quint8: for 300 letters at j = 44, with the shift 255. The
        // last letter is left out, as its shift would be 0 and the search would stand still. Later
        // letters overwrite earlier ones, so the smallest shift stays: "task" gives t 3, a 2, s 1
        // and other letters 4.
        for (qsizetype j = qMax<qsizetype>(0, m - 1 - 255); j + 1 < m; ++j) {
            const uchar c = uchar(ascii.lower[j]);
            const auto shift = quint8(m - 1 - j);
            ascii.skip[c] = shift;
            ascii.skip[asciiUpper(c)] = shift;
            if (c == 's')
                ascii.skip[LongS[1]] = shift;
            else if (c == 'k')
                ascii.skip[Kelvin[2]] = shift;
        }
        // A byte before the last of U+017F or U+212A standing for a letter
        // of the segment, the last one too, has that many more bytes of the
        // match after it.
        const auto lower = [&ascii](uchar byte, qsizetype shift) {
            // Only ever lowers an entry, as a byte may stand for several letters and the nearest
            // to the end decides. For "task" the first byte of U+017F gets 2, that of U+212A 2 and
            // its second byte 1.
            ascii.skip[byte] = quint8(qMin<qsizetype>(ascii.skip[byte], shift));
        };
        for (qsizetype j = 0; j < m; ++j) {
            const qsizetype after = m - 1 - j;
            if (ascii.lower[j] == 's') {
                lower(LongS[0], after + 1);
            } else if (ascii.lower[j] == 'k') {
                lower(Kelvin[0], after + 2);
                lower(Kelvin[1], after + 1);
            }
        }
        m_asciiSegments.append(std::move(ascii));
    }
    // A pattern without segments gets here too; matchesUtf8() answers it from m_leadingStar.
    m_utf8Search = true;
}

void JetPattern::append(Token token)
{
    // Stars in a row take no more than one star does, so "a**b" and "a*[]*b" both compile as
    // "a*b".
    if (token.kind == Kind::Star && !m_tokens.isEmpty() && m_tokens.last().kind == Kind::Star)
        return;
    if (token.kind != Kind::Star && token.kind != Kind::Literal)
        m_literalsOnly = false;
    m_tokens.append(std::move(token));
}

QList<QList<char32_t>> JetPattern::literalRuns() const
{
    QList<QList<char32_t>> runs;
    QList<char32_t> run;
    for (const Token& token : std::as_const(m_tokens)) {
        // Sets of one character are literals by now: "ab[c]d?e" gives the runs "abcd" and "e".
        if (token.kind == Kind::Literal) {
            run.append(token.character);
            continue;
        }
        if (!run.isEmpty())
            runs.append(run);
        run.clear();
    }
    if (!run.isEmpty())
        runs.append(run);
    return runs;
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
            // The folded test makes ranges ignore case: "q" is outside A to Z as it stands, but
            // inside a to z once both are folded.
            if ((c >= range.low && c <= range.high) ||
                (folded >= range.foldedLow && folded <= range.foldedHigh)) {
                inSet = true;
                break;
            }
        }
        return inSet != token.negated;
    }
    // matchesTokens() handles a star before it asks about a single token.
    case Kind::Star:
        break;
    }
    return false;
}

// Every token but the star takes exactly one character, so the classic
// backtrack-to-the-last-star walk is exact.
bool JetPattern::matchesTokens(QStringView textView) const
{
    // Whole characters, so that "?" takes one beyond U+FFFF as one and not as two surrogates.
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
            // The last star takes one character more and the tokens after it are tried again. For
            // "a*b" on "acb", "b" fails on "c", the star takes "c", and "b" then matches at 2.
            // Earlier stars need no second try, as their tokens already matched as far left as
            // they could.
            pi = starPi + 1;
            ti = ++starTi;
        } else {
            return false;
        }
    }
    // Stars left over take the empty text; any other token left over means the text was too short.
    while (pi < m && m_tokens[pi].kind == Kind::Star)
        ++pi;
    return pi == m;
}

bool JetPattern::matchesSegments(QStringView text) const
{
    // Here the pattern is a lone star, or empty and matched by the empty text only.
    if (m_segments.isEmpty())
        return m_leadingStar || text.isEmpty();
    // Handled apart because the lone segment would otherwise be asked for twice: "ab" would match
    // as the prefix and then find no room as the suffix.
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
        // The size test keeps prefix and suffix from sharing characters: "ab*ba" on "aba" has
        // position 2 and end 3, too little for "ba".
        if (end - position < suffix.size() || !text.endsWith(suffix, Qt::CaseInsensitive))
            return false;
        end -= suffix.size();
        --last;
    }
    for (qsizetype i = first; i <= last; ++i) {
        const QString& segment = m_segments[i];
        // Taking the first place for each segment leaves the most text for those after it, so no
        // other place needs trying. The search ends before the suffix.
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
    // UTF-8 never decodes to more UTF-16 units than it has bytes, so this size is enough for the
    // decoder, which does not check the room itself. The buffer only grows, which is why the
    // text's length is taken from `end` below.
    if (buffer.size() < utf8.size())
        buffer.resize(qMax<qsizetype>(utf8.size(), 2 * buffer.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end = decoder.appendToBuffer(buffer.data(), utf8);
    return matches(QStringView(buffer.constData(), end - buffer.constData()));
}

std::optional<bool> JetPattern::matchesUtf8(QByteArrayView bytes) const
{
    if (!m_utf8Search)
        return std::nullopt;
    if (m_asciiSegments.isEmpty())
        return m_leadingStar || bytes.isEmpty();
    const auto* text = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    // The match must use up every byte; -1 for a failed one never equals the size.
    if (!m_leadingStar && !m_trailingStar && m_asciiSegments.size() == 1)
        return matchForward(text, 0, size, m_asciiSegments.first()) == size;

    qsizetype first = 0;
    qsizetype last = m_asciiSegments.size() - 1;
    qsizetype position = 0;
    qsizetype end = size;
    if (!m_leadingStar) {
        position = matchForward(text, 0, size, m_asciiSegments[first]);
        if (position < 0)
            return false;
        ++first;
    }
    if (!m_trailingStar) {
        // Starting the limit at `position` keeps the suffix off the prefix. Its start becomes the
        // end of the stretch left for the middle segments.
        end = matchBackward(text, position, size, m_asciiSegments[last]);
        if (end < 0)
            return false;
        --last;
    }
    for (qsizetype i = first; i <= last; ++i) {
        // The end of one match is where the search for the next segment begins.
        position = findAscii(text, position, end, m_asciiSegments[i]);
        if (position < 0)
            return false;
    }
    return true;
}

qsizetype JetPattern::matchForward(const uchar* text, qsizetype from, qsizetype end,
                                   const AsciiSegment& segment)
{
    qsizetype at = from;
    for (const char letter : segment.lower) {
        if (at >= end)
            return -1;
        // The first byte alone tells which form of the letter stands here, so there is nothing to
        // backtrack over. The result can lie further on than the letter count: "ok" written with
        // U+212A ends 4 bytes after `from`.
        const uchar c = text[at];
        if (asciiLower(c) == uchar(letter))
            at += 1;
        else if (letter == 's' && c == LongS[0] && end - at >= 2 && text[at + 1] == LongS[1])
            at += 2;
        else if (letter == 'k' && c == Kelvin[0] && end - at >= 3 && text[at + 1] == Kelvin[1] &&
                 text[at + 2] == Kelvin[2])
            at += 3;
        else
            return -1;
    }
    return at;
}

qsizetype JetPattern::matchBackward(const uchar* text, qsizetype begin, qsizetype end,
                                    const AsciiSegment& segment)
{
    qsizetype at = end;
    for (qsizetype j = segment.lower.size() - 1; j >= 0; --j) {
        if (at <= begin)
            return -1;
        const uchar letter = uchar(segment.lower[j]);
        // The forms of a letter also differ in their last byte, so reading backwards is just as
        // definite. Bytes before `begin` are not read, even when a longer form would need them.
        const uchar c = text[at - 1];
        if (asciiLower(c) == letter)
            at -= 1;
        else if (letter == 's' && c == LongS[1] && at - begin >= 2 && text[at - 2] == LongS[0])
            at -= 2;
        else if (letter == 'k' && c == Kelvin[2] && at - begin >= 3 && text[at - 2] == Kelvin[1] &&
                 text[at - 3] == Kelvin[0])
            at -= 3;
        else
            return -1;
    }
    return at;
}

// Horspool's search by the byte under the end of the window, letter case
// ignored. A match is at least as many bytes as the segment has letters, so
// the shift a byte gives (the fewest bytes a match can have after it, where
// it stands for a letter of the segment or is part of one) never passes one.
qsizetype JetPattern::findAscii(const uchar* text, qsizetype from, qsizetype end,
                                const AsciiSegment& segment)
{
    const qsizetype m = segment.lower.size();
    const uchar lastLetter = uchar(segment.lower[m - 1]);
    // The shortest match has one byte for each letter, so none can end before this place.
    for (qsizetype last = from + m - 1; last < end;) {
        const uchar c = text[last];
        if (asciiLower(c) == lastLetter || (lastLetter == 's' && c == LongS[1]) ||
            (lastLetter == 'k' && c == Kelvin[2])) {
            // The start found here may lie before last + 1 - m when a letter takes several bytes;
            // it only has to stay at or after `from`.
            if (matchBackward(text, from, last + 1, segment) >= 0)
                return last + 1;
        }
        // Every entry is at least 1, so the loop ends. "task" in "a task" starts with last = 3 on
        // an "a", moves by 2 to the "k" at 5, and matches with the end 6.
        last += segment.skip[c];
    }
    return -1;
}

} // namespace orisande
