#pragma once

#include <QtGlobal>
#include <array>

namespace orisande {

// The font sizes the zoom keys step through (the Font Size menu's among
// them), and the one Ctrl+0 comes back to.
inline constexpr std::array<qint16, 13> ZoomSizes{8, 9, 10, 11, 12, 14, 17, 20, 24, 30, 36, 48, 72};
inline constexpr qint16 ZoomResetSize = 12;

enum class ZoomStep
{
    In,
    Out,
    Reset
};

// The size after a step from current: the next size of the list above it (In)
// or below it (Out), the same at either end of the list; ZoomResetSize for
// Reset. A size between two of the list steps to its neighbour.
qint16 ZoomedSize(qint16 current, ZoomStep step);

} // namespace orisande
