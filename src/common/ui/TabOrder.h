#pragma once

#include <QList>

class QWidget;

namespace orisande {

// Gives a window's controls this tab order: Tab walks them from the first to
// the last and round again, and the window, when it is shown, gives the focus
// to the first (unless it is told otherwise). The controls must all belong to
// one window, each able to take the focus.
void SetTabOrder(const QList<QWidget*>& order);

} // namespace orisande
