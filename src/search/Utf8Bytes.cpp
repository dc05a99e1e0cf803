#include "search/Utf8Bytes.h"

#include <cstring>
#include <string.h>

namespace orisande {
namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// Whether one of the eight bytes of `word` is `byte`.
quint64 HasByte(quint64 word, unsigned char byte)
{
    constexpr quint64 Low = 0x7F7F7F7F7F7F7F7FULL;
    const quint64 zeroWhere = word ^ (0x0101010101010101ULL * byte);
    return ~(((zeroWhere & Low) + Low) | zeroWhere | Low);
}

bool IsContinuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return c >= low && c <= high;
}

// The length of the well-formed UTF-8 sequence at `at` and the UTF-16 units
// it decodes to; a length of 0 when it is not well formed.
std::pair<int, int> Utf8Sequence(const unsigned char* text, qsizetype at, qsizetype size)
{
    const unsigned char lead = text[at];
    const qsizetype left = size - at;
    if (lead < 0x80)
        return {1, 1};
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && IsContinuation(text[at + 1]))
        return {2, 1};
    if (lead >= 0xE0 && lead <= 0xEF && left >= 3) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        if (IsContinuation(text[at + 1], low, high) && IsContinuation(text[at + 2]))
            return {3, 1};
    }
    if (lead >= 0xF0 && lead <= 0xF4 && left >= 4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        if (IsContinuation(text[at + 1], low, high) && IsContinuation(text[at + 2]) &&
            IsContinuation(text[at + 3]))
            return {4, 2};
    }
    return {0, 0};
}

} // namespace

bool IsAscii(QByteArrayView text)
{
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The text with its ASCII capitals made small, into `lowered`.
void LowerAscii(QByteArrayView text, QByteArray& lowered)
{
    lowered.resize(text.size());
    const char* from = text.data();
    char* to = lowered.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        to[i] = Lower(from[i]);
}

// Copies the text to `to` with its ASCII capitals made small, and moves
// `to` past it. Whether it held a byte that ends U+017F or U+212A in UTF-8.
bool LowerAsciiInto(char*& to, QByteArrayView text)
{
    // Eight bytes at a time: the capitals are the bytes below 0x80 whose low
    // seven bits lie from 'A' to 'Z'; each gets 0x20 added.
    constexpr quint64 Ones = 0x0101010101010101ULL;
    constexpr quint64 High = 0x8080808080808080ULL;
    const char* from = text.data();
    const qsizetype size = text.size();
    quint64 mayFold = 0;
    qsizetype at = 0;
    for (; at + 8 <= size; at += 8) {
        quint64 word;
        std::memcpy(&word, from + at, sizeof word);
        const quint64 low = word & ~High;
        const quint64 fromA = low + Ones * (0x80 - 'A');
        const quint64 pastZ = low + Ones * (0x7F - 'Z');
        const quint64 capitals = fromA & ~pastZ & ~word & High;
        mayFold |= HasByte(word, 0xBF) | HasByte(word, 0xAA);
        word |= capitals >> 2;
        std::memcpy(to + at, &word, sizeof word);
    }
    for (; at < size; ++at) {
        const char c = from[at];
        mayFold |= c == '\xBF' || c == '\xAA';
        to[at] = Lower(c);
    }
    to += size;
    return mayFold != 0;
}

// The first place of `word` in `text` from `from` on; -1 if none.
qsizetype FindBytes(QByteArrayView text, QByteArrayView word, qsizetype from)
{
    if (from + word.size() > text.size())
        return -1;
    const void* found =
        memmem(text.data() + from, size_t(text.size() - from), word.data(), size_t(word.size()));
    return found ? static_cast<const char*>(found) - text.data() : -1;
}

// Whether UTF-8 text holds U+017F or U+212A, which fold to "s" and "k".
bool HoldsFoldingToAscii(QByteArrayView text)
{
    return FindBytes(text, QByteArrayView("\xC5\xBF"), 0) >= 0 ||
           FindBytes(text, QByteArrayView("\xE2\x84\xAA"), 0) >= 0;
}

bool StartsWithByteOrderMark(QByteArrayView text)
{
    return text.startsWith(QByteArrayView("\xEF\xBB\xBF"));
}

QByteArrayView TrimBlankBytes(QByteArrayView text)
{
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == ' ')
        text = text.chopped(1);
    return text;
}

// Turns the byte offsets `hits` (ascending, each at an ASCII character) in
// UTF-8 text into the offsets of the same characters in its UTF-16 form.
// False when the text is not well-formed UTF-8 (its decoding then decides).
bool ToUtf16Offsets(QByteArrayView text, QVector<qsizetype>& hits)
{
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype size = text.size();
    qsizetype units = 0;
    qsizetype next = 0; // the next hit to turn
    for (qsizetype at = 0; at < size;) {
        const qsizetype nextHit = next < hits.size() ? hits[next] : size;
        // Eight ASCII bytes at a time up to the next hit.
        while (at + 8 <= nextHit) {
            quint64 word;
            std::memcpy(&word, data + at, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            at += 8;
            units += 8;
        }
        if (at >= size)
            break;
        if (at == nextHit) {
            hits[next++] = units;
            ++at;
            ++units;
            continue;
        }
        const auto [length, decoded] = Utf8Sequence(data, at, size);
        if (length == 0)
            return false;
        at += length;
        units += decoded;
    }
    return true;
}

} // namespace orisande
