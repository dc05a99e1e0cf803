/*
 * Picks a background for highlighted text by comparing relative luminances. HighlightColour()
 * tries growing blends toward the text colour, and turns to white or black only if none of them
 * reaches HighlightContrast.
 */
#include "common/HighlightColour.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orisande {
namespace {

// The blend starts soft and never passes half way, where the text would
// begin to lose to its own colour.
constexpr double FirstShare = 0.15;
constexpr double LastShare = 0.5;
constexpr double ShareStep = 0.05;

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

QColor blend(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto mix = [share](int x, int y) { return int(std::lround(x + (y - x) * share)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// The first blend of back toward target that stands apart from back.
std::optional<QColor> firstDistinctBlend(const QColor& back, const QColor& target)
{
    // The shares run 0.15, 0.20 and so on up to 0.50; the 1e-9 lets the last one in although
    // adding 0.05 repeatedly is inexact.
    for (double share = FirstShare; share <= LastShare + 1e-9; share += ShareStep) {
        const QColor candidate = blend(back, target, share);
        if (ContrastRatio(candidate, back) >= HighlightContrast)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

double ContrastRatio(const QColor& first, const QColor& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The lighter colour goes on top, so the order of the arguments does not matter: black and
    // white give 1.05 / 0.05 = 21 either way.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor HighlightColour(const QColor& back, const QColor& text)
{
    if (const std::optional<QColor> soft = firstDistinctBlend(back, text))
        return *soft;
    const QColor farther = ContrastRatio(back, Qt::white) > ContrastRatio(back, Qt::black)
                               ? QColor(Qt::white)
                               : QColor(Qt::black);
    // If no step toward that colour reaches the contrast either, the half-way blend is returned,
    // so the caller gets a colour in every case.
    return firstDistinctBlend(back, farther).value_or(blend(back, farther, LastShare));
}

} // namespace orisande
