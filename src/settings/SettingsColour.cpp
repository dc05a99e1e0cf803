/*
 * Swaps the red and blue bytes of a colour, in either direction, dropping the top byte.
 */
#include "settings/SettingsColour.h"

namespace orisande {

unsigned int ColourToRgb(qint32 bgr)
{
    const auto value = static_cast<quint32>(bgr);
    const quint32 red = value & 0xFFu;
    const quint32 green = (value >> 8) & 0xFFu;
    const quint32 blue = (value >> 16) & 0xFFu;
    // The default BackColor 16711680 (0xFF0000) comes out as 0x0000FF, blue.
    return (red << 16) | (green << 8) | blue;
}

qint32 RgbToColour(unsigned int rgb)
{
    const quint32 red = (rgb >> 16) & 0xFFu;
    const quint32 green = (rgb >> 8) & 0xFFu;
    const quint32 blue = rgb & 0xFFu;
    return qint32(red | (green << 8) | (blue << 16));
}

} // namespace orisande
