/*
 * Lets widgets be placed and measured in twips although Qt holds whole pixels. Setting a geometry
 * stores both the twips asked for and the pixels they became as properties of the widget; reading
 * compares those pixels with the current ones to tell whether the stored twips still hold. The
 * setters for a single value read the whole geometry, change one part and write it all back, so
 * the other parts keep their exact twips.
 */
#include "common/ui/TwipsGeometry.h"

#include "common/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace orisande {
namespace {

constexpr char TwipsProperty[] = "orisandeTwips";
constexpr char PixelsProperty[] = "orisandeTwipsPixels";

QRect pixelGeometry(const QWidget* widget)
{
    // A window's pos() includes its frame while geometry() leaves it out. Reading pos() matches
    // the move() in applyPixels; with geometry() a window could shift by its frame each time it is
    // read and set again.
    if (widget->isWindow())
        return {widget->pos(), widget->size()};
    return widget->geometry();
}

void applyPixels(QWidget* widget, const QRect& pixels)
{
    if (widget->isWindow()) {
        widget->move(pixels.topLeft());
        widget->resize(pixels.size());
    } else {
        widget->setGeometry(pixels);
    }
}

QRect toPixels(const QRect& twips)
{
    return {TwipsToPixels(twips.x()), TwipsToPixels(twips.y()), TwipsToPixels(twips.width()),
            TwipsToPixels(twips.height())};
}

int pick(int storedTwips, int storedPixels, int currentPixels)
{
    // If 100 twips became 7 pixels and the widget still has 7, the answer is 100, free of
    // rounding. If a layout or the reader has made it 9, the stored value is out of date and 9
    // pixels are converted instead.
    return storedPixels == currentPixels ? storedTwips : PixelsToTwips(currentPixels);
}

} // namespace

QRect TwipsGeometry(const QWidget* widget)
{
    const QRect current = pixelGeometry(widget);
    const QVariant twips = widget->property(TwipsProperty);
    if (!twips.isValid()) {
        return {PixelsToTwips(current.x()), PixelsToTwips(current.y()),
                PixelsToTwips(current.width()), PixelsToTwips(current.height())};
    }
    // Each of the four values is judged by itself: moving a window by hand leaves its stored width
    // and height in force.
    const QRect t = twips.toRect();
    const QRect p = widget->property(PixelsProperty).toRect();
    return {pick(t.x(), p.x(), current.x()), pick(t.y(), p.y(), current.y()),
            pick(t.width(), p.width(), current.width()),
            pick(t.height(), p.height(), current.height())};
}

int TwipsLeft(const QWidget* widget)
{
    return TwipsGeometry(widget).x();
}

int TwipsTop(const QWidget* widget)
{
    return TwipsGeometry(widget).y();
}

int TwipsWidth(const QWidget* widget)
{
    return TwipsGeometry(widget).width();
}

int TwipsHeight(const QWidget* widget)
{
    return TwipsGeometry(widget).height();
}

void SetTwipsGeometry(QWidget* widget, const QRect& twips)
{
    QRect accepted = twips;
    // Read before the properties are overwritten, as a negative width or height keeps the present
    // one: a width of -1 on a widget 500 twips wide leaves 500. Zero is accepted.
    const QRect before = TwipsGeometry(widget);
    if (accepted.width() < 0)
        accepted.setWidth(before.width());
    if (accepted.height() < 0)
        accepted.setHeight(before.height());
    const QRect pixels = toPixels(accepted);
    // Stored before the widget is touched, so that a move or resize handler running inside
    // applyPixels already finds the new twips.
    widget->setProperty(TwipsProperty, accepted);
    widget->setProperty(PixelsProperty, pixels);
    applyPixels(widget, pixels);
}

void SetTwipsGeometry(QWidget* widget, int left, int top, int width, int height)
{
    SetTwipsGeometry(widget, QRect(left, top, width, height));
}

bool SetTwipsLeft(QWidget* widget, int left)
{
    QRect twips = TwipsGeometry(widget);
    // moveLeft keeps the width; setLeft would hold the right edge and change the width.
    twips.moveLeft(left);
    SetTwipsGeometry(widget, twips);
    return true;
}

bool SetTwipsTop(QWidget* widget, int top)
{
    QRect twips = TwipsGeometry(widget);
    twips.moveTop(top);
    SetTwipsGeometry(widget, twips);
    return true;
}

bool SetTwipsWidth(QWidget* widget, int width)
{
    // A refused value leaves the widget and its stored twips untouched.
    if (width < 0)
        return false;
    QRect twips = TwipsGeometry(widget);
    twips.setWidth(width);
    SetTwipsGeometry(widget, twips);
    return true;
}

bool SetTwipsHeight(QWidget* widget, int height)
{
    if (height < 0)
        return false;
    QRect twips = TwipsGeometry(widget);
    twips.setHeight(height);
    SetTwipsGeometry(widget, twips);
    return true;
}

QSize InsideTwips(const QWidget* widget)
{
    // Converted straight from the pixels, so it can differ from TwipsWidth and TwipsHeight by the
    // rounding.
    return {PixelsToTwips(widget->width()), PixelsToTwips(widget->height())};
}

QSize ScreenTwips(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the result is an invalid size, -1 by -1.
    if (!screen)
        return {};
    const QSize pixels = screen->geometry().size();
    return {PixelsToTwips(pixels.width()), PixelsToTwips(pixels.height())};
}

void CenterForm(QWidget* window)
{
    const QSize screen = ScreenTwips(window);
    const QRect twips = TwipsGeometry(window);
    // A screen 15360 twips wide and a window of 6000 give a left of 4680; a window wider than the
    // screen gets a negative left.
    SetTwipsLeft(window, int(std::lround((screen.width() - twips.width()) / 2.0)));
    SetTwipsTop(window, int(std::lround((screen.height() - twips.height()) / 2.0)));
}

} // namespace orisande
