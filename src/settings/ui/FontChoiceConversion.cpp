/*
 * Converts between the settings record and the font form's choice, where any nonzero bold or
 * italic flag comes back as -1.
 */
#include "settings/ui/FontChoiceConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orisande {

qint16 RoundFontSize(double pointSize)
{
    // NaN and infinity become 0, which TakeFontChoice then raises to SmallestFontSize.
    if (!std::isfinite(pointSize))
        return 0;
    double whole = std::floor(pointSize);
    const double fraction = pointSize - whole;
    // The odd test compares with 0 because fmod keeps the sign: -2.5 floors to -3, fmod gives -1,
    // and the result is -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    constexpr double largest = std::numeric_limits<qint16>::max();
    constexpr double smallest = std::numeric_limits<qint16>::min();
    // Clamped while still a double, as casting an out-of-range double is undefined.
    return qint16(std::clamp(whole, smallest, largest));
}

FontChoice FontChoiceOf(const SettingsRecord& settings)
{
    FontChoice choice;
    choice.family = settings.FontName;
    choice.pointSize = settings.FontSize;
    choice.bold = settings.FontBold != 0;
    choice.italic = settings.FontItalic != 0;
    return choice;
}

void TakeFontChoice(SettingsRecord& settings, const FontChoice& choice)
{
    settings.FontName = choice.family;
    settings.FontSize =
        std::clamp(RoundFontSize(choice.pointSize), SmallestFontSize, LargestFontSize);
    settings.FontBold = choice.bold ? -1 : 0;
    settings.FontItalic = choice.italic ? -1 : 0;
}

} // namespace orisande
