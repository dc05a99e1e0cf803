#pragma once

#include <QtGlobal>

namespace orisande {

// Colour values are 0x00BBGGRR.
unsigned int ColourToRgb(qint32 bgr); // as 0xRRGGBB
qint32 RgbToColour(unsigned int rgb);

} // namespace orisande
