/*
 * Converts between twips and pixels; the overloads without a DPI ask the primary screen and pass
 * its value to the explicit ones, and the rectangle, size and point helpers convert each number
 * separately.
 */
#include "common/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace orisande {
namespace {

constexpr double FallbackDpi = 96.0;

// A zero or negative DPI becomes 96, which also keeps PixelsToTwips() from dividing by zero.
double usableDpi(double dpi)
{
    return dpi > 0.0 ? dpi : FallbackDpi;
}

double screenDpi()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = app->primaryScreen())
            return screen->logicalDotsPerInch();
    }
    return FallbackDpi;
}

} // namespace

int TwipsToPixels(int twips, double dpi)
{
    // At 96 DPI, 1440 twips make 96 pixels, and 100 twips make 6.67, rounded to 7.
    return int(std::lround(twips * usableDpi(dpi) / TwipsPerInch));
}

int PixelsToTwips(int pixels, double dpi)
{
    return int(std::lround(pixels * double(TwipsPerInch) / usableDpi(dpi)));
}

int TwipsToPixels(int twips)
{
    return TwipsToPixels(twips, screenDpi());
}

int PixelsToTwips(int pixels)
{
    return PixelsToTwips(pixels, screenDpi());
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

QSize TwipsSize(int width, int height)
{
    return {TwipsToPixels(width), TwipsToPixels(height)};
}

QPoint TwipsPoint(int left, int top)
{
    return {TwipsToPixels(left), TwipsToPixels(top)};
}

} // namespace orisande
