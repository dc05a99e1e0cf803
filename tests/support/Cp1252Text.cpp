/*
 * Encodes with the program's own converter but decodes with a separate table, so a mistake in the
 * program's mapping is not mirrored when a test reads bytes back.
 */
#include "support/Cp1252Text.h"

#include "common/Cp1252.h"

#include <array>

namespace orisande::test {
namespace {

// 0x80..0x9F as Windows-1252 defines them; 0 for the undefined bytes.
constexpr std::array<char16_t, 32> HighBlock = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QByteArray EncodeCp1252(const QString& text)
{
    return EncodeCp1252Counting(text).bytes;
}

QString DecodeCp1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would miss the range test.
        const auto value = static_cast<unsigned char>(byte);
        // 0x80 gives U+20AC; 0x81 finds 0 and stays U+0081.
        const char16_t mapped = value >= 0x80 && value < 0xA0 ? HighBlock[value - 0x80] : 0;
        text.append(QChar(mapped != 0 ? mapped : char16_t(value)));
    }
    return text;
}

} // namespace orisande::test
