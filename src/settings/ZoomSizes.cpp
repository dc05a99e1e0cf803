/*
 * Steps a font size through ZoomSizes by binary search, so the list must stay in ascending order
 * and a size off the list still finds its neighbours.
 */
#include "settings/ZoomSizes.h"

#include <algorithm>

namespace orisande {

qint16 ZoomedSize(qint16 current, ZoomStep step)
{
    switch (step) {
    case ZoomStep::In: {
        const auto above = std::upper_bound(ZoomSizes.cbegin(), ZoomSizes.cend(), current);
        // At 80 nothing lies above, and max keeps 80 instead of dropping to 72.
        return above != ZoomSizes.cend() ? *above : std::max(current, ZoomSizes.back());
    }
    case ZoomStep::Out: {
        const auto below = std::lower_bound(ZoomSizes.cbegin(), ZoomSizes.cend(), current);
        return below != ZoomSizes.cbegin() ? *(below - 1) : std::min(current, ZoomSizes.front());
    }
    case ZoomStep::Reset:
        break;
    }
    return ZoomResetSize;
}

} // namespace orisande
