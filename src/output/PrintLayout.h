#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace orisande {

// The print window, in twips: its client area and the text box inside it.
inline constexpr int PrintFormWidth = 11400;
inline constexpr int PrintFormHeight = 8775;
inline constexpr int PrintBoxLeft = 105;
inline constexpr int PrintBoxTop = 105;
inline constexpr int PrintBoxWidth = 11250;
inline constexpr int PrintBoxHeight = 8100;

// Arial, bold, 11.25 point: the face of every printed page.
QFont PrintFont();

struct PrintedLines
{
    int first = 0; // the first line drawn, counted from the text's first line
    int drawn = 0; // lines drawn inside the box
    int total = 0; // lines the whole text wraps into
    // The lines drawn reach the end of the text.
    bool complete() const { return first + drawn >= total; }
    // The line the next sheet starts with.
    int next() const { return first + drawn; }
};

// Draws text in box (coordinates of the painter), wrapped at the box's width
// like a text box, from line firstLine of the wrapped text on, that line at
// the box's top and line after line below it. CR LF, CR or LF break a line.
// A line that would not fit whole above the box's bottom is not drawn, nor
// anything after it; the first line is drawn even when it is taller than the
// box, so a text always comes to an end sheet by sheet.
PrintedLines DrawTextInBox(QPainter& painter, const QString& text, const QFont& font,
                           const QRectF& box, int firstLine = 0);

} // namespace orisande
