#pragma once

#include <QList>

class QWidget;

namespace orisande {

// Gives a window's controls this tab order: Tab walks them from the first to
// the last and round again, and the window, when it is shown, gives the focus
// to the first (unless it is told otherwise). The controls must all belong to
// one window, each able to take the focus.
void SetTabOrder(const QList<QWidget*>& order);

// The controls of window that take the focus by Tab, in the order of the
// screen: row by row from the top, each row from the left (a control whose
// middle lies beside the first of a row is in that row), and inside a frame
// the frame's controls in the same way, where the frame stands. first, when
// given, goes before them all.
QList<QWidget*> ScreenOrder(QWidget* window, QWidget* first = nullptr);

// SetTabOrder(ScreenOrder(window, first)).
void SetScreenTabOrder(QWidget* window, QWidget* first = nullptr);

} // namespace orisande
