#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace orisande {

// Window and control sizes are given in twips (1/1440 inch). These helpers
// turn them into pixels, and back, at the primary screen's logical DPI.
inline constexpr int TwipsPerInch = 1440;

int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);
// The same at an explicit DPI, for code and tests that do not ask the screen.
int TwipsToPixels(int twips, double dpi);
int PixelsToTwips(int pixels, double dpi);

QRect TwipsRect(int left, int top, int width, int height);
QSize TwipsSize(int width, int height);
QPoint TwipsPoint(int left, int top);

} // namespace orisande
