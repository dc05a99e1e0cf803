/*
 * Turns UTF-16 text into Windows-1252 bytes, one character at a time, and counts those replaced.
 * Surrogates are settled in the loop, and encodeOne maps every other unit directly or by searching
 * the table.
 */
#include "common/Cp1252.h"

#include <array>

namespace orisande {
namespace {

// 0x80..0x9F; 0 marks the five bytes that Windows-1252 leaves undefined.
constexpr std::array<char16_t, 32> HighControlBlock = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char encodeOne(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return char(unit);
    if (unit < 0xA0 && HighControlBlock[unit - 0x80] == 0)
        return char(unit); // an undefined byte decoded as itself goes back unchanged
    // The position in the table gives the byte: U+2019 stands at index 18, so it becomes 0x80 + 18
    // = 0x92.
    for (std::size_t i = 0; i < HighControlBlock.size(); ++i) {
        if (HighControlBlock[i] == unit && unit != 0)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

Cp1252Encoding EncodeCp1252Counting(const QString& text)
{
    Cp1252Encoding encoding;
    encoding.bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character outside the BMP: one "?"
        // Half a surrogate pair standing alone also becomes one "?".
        const char byte = ch.isSurrogate() ? '?' : encodeOne(ch.unicode());
        // A question mark in the text itself is not counted as replaced.
        if (byte == '?' && ch != QLatin1Char('?'))
            ++encoding.replaced;
        encoding.bytes.append(byte);
    }
    return encoding;
}

} // namespace orisande
