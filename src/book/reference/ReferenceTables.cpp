/*
 * Builds a number's Roman numeral in a stack buffer.
 */
#include "book/reference/ReferenceTables.h"

namespace orisande {

QString ToRoman(int n)
{
    if (n < 1 || n > 3999)
        return {};
    // The longest numeral, 3888 (MMMDCCCLXXXVIII), takes 15 letters.
    char letters[16] = {};
    const int length = detail::WriteRoman(n, letters);
    return QString::fromLatin1(letters, length);
}

} // namespace orisande
