#pragma once

#include <QMargins>
#include <QRect>

namespace orisande {

// Where a window's frame (its inside and the decorations around it) would
// not lie whole inside area, the inside is made smaller and moved so that
// the frame does; a window that fits is answered as it is. All in the same
// coordinates (the screen's pixels).
QRect FitToArea(const QRect& inside, const QMargins& decorations, const QRect& area);

} // namespace orisande
