/*
 * Lays the record's four font settings over a copy of the given font, so underline and other
 * attributes survive.
 */
#include "settings/DisplayFont.h"

#include <algorithm>

namespace orisande {

QFont DisplayFont(QFont font, const SettingsRecord& settings)
{
    font.setBold(settings.FontBold != 0);
    font.setPointSize(std::clamp(settings.FontSize, SmallestFontSize, LargestFontSize));
    font.setFamily(settings.FontName);
    font.setItalic(settings.FontItalic != 0);
    return font;
}

} // namespace orisande
