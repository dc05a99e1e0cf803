#pragma once

#include <QColor>

namespace orisande {

// The least contrast a highlight keeps from the back colour it lies on.
inline constexpr double HighlightContrast = 1.5;

// The WCAG contrast ratio of two colours, from 1 (the same) to 21 (black and
// white).
double ContrastRatio(const QColor& first, const QColor& second);

// The soft background of a highlighted run on a page in the reader's colours:
// the back colour blended toward the text colour just far enough to stand
// apart from the back colour, so the text on it stays as readable as the
// blend allows. When the two colours are too close for that, the back colour
// is moved toward white or black instead, whichever is farther.
QColor HighlightColour(const QColor& back, const QColor& text);

} // namespace orisande
