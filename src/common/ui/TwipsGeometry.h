#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace orisande {

// Every window and control is placed from its rectangle in twips. The twips
// are kept on the widget and converted to pixels once, so reading them back
// gives exactly the values that were set, at any DPI. A widget that was moved
// or resized in pixels since (the reader dragging a window's edge) reads back
// the twips of its new pixels.
//
// For a window, left and top place its frame and width and height size its
// inside; for a control they are relative to its parent.

QRect TwipsGeometry(const QWidget* widget); // x = left, y = top, in twips
int TwipsLeft(const QWidget* widget);
int TwipsTop(const QWidget* widget);
int TwipsWidth(const QWidget* widget);
int TwipsHeight(const QWidget* widget);

void SetTwipsGeometry(QWidget* widget, int left, int top, int width, int height);
void SetTwipsGeometry(QWidget* widget, const QRect& twips);
// Single assignments. A negative width or height is refused (false) and the
// widget keeps its size.
bool SetTwipsLeft(QWidget* widget, int left);
bool SetTwipsTop(QWidget* widget, int top);
bool SetTwipsWidth(QWidget* widget, int width);
bool SetTwipsHeight(QWidget* widget, int height);

// The inside area of a widget (a window's client area below its menu bar when
// given the central widget) in twips.
QSize InsideTwips(const QWidget* widget);
// The size of the screen the widget is on (the primary screen before it is
// shown), in twips.
QSize ScreenTwips(const QWidget* widget);

// Centres a window on its screen: left = (screen width - window width) / 2,
// top = (screen height - window height) / 2.
void CenterForm(QWidget* window);

} // namespace orisande
