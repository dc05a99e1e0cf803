/*
 * Fits the frame, not the inside, to the area: it is shrunk first, then moved, and the decorations
 * are taken off again.
 */
#include "common/FitToArea.h"

#include <algorithm>

namespace orisande {

QRect FitToArea(const QRect& inside, const QMargins& decorations, const QRect& area)
{
    const QRect frame = inside.marginsAdded(decorations);
    if (area.isEmpty() || area.contains(frame))
        return inside;
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    // A frame 300 wide at left 900 in an area 0 to 1000 moves to 700.
    const int left = std::clamp(frame.left(), area.left(), area.left() + area.width() - width);
    const int top = std::clamp(frame.top(), area.top(), area.top() + area.height() - height);
    const QRect fitted = QRect(left, top, width, height).marginsRemoved(decorations);
    // Decorations larger than the area would leave a negative size, so it stops at 0.
    return {fitted.topLeft(), fitted.size().expandedTo(QSize(0, 0))};
}

} // namespace orisande
