/*
 * Wraps text to a box and draws as many whole lines as fit, starting at a given line. The whole
 * text is laid out on each call, so the returned counts tell the caller where the next sheet
 * starts and whether one is needed.
 */
#include "output/PrintLayout.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace orisande {

QFont PrintFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    return font;
}

PrintedLines DrawTextInBox(QPainter& painter, const QString& text, const QFont& font,
                           const QRectF& box, int firstLine)
{
    // CR LF is tried first so that it counts as one break, not two.
    const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList paragraphs = text.split(lineBreak);

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    PrintedLines result;
    result.first = std::max(0, firstLine);
    bool boxFull = false;
    qreal top = box.top(); // where the line `result.first` goes
    qreal skipped = 0;     // the height of the lines before it
    painter.save();
    painter.setFont(font);
    for (const QString& paragraph : paragraphs) {
        // Measuring against the painter's device makes the wrapping fit its resolution.
        QTextLayout layout(paragraph, font, painter.device());
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const int number = result.total++;
            const QTextLine line = layout.lineAt(i);
            if (number < result.first) {
                skipped += line.height();
                continue;
            }
            // Later lines are still counted, because complete() needs the full total.
            if (boxFull)
                continue;
            const qreal lineTop = top + line.y() - skipped;
            // The 0.01 absorbs rounding when a line ends exactly at the bottom.
            if (result.drawn > 0 && lineTop + line.height() > box.bottom() + 0.01) {
                boxFull = true;
                continue;
            }
            // QTextLine::draw adds the line's own position, hence the subtraction.
            line.draw(&painter, QPointF(box.left(), lineTop - line.y()));
            ++result.drawn;
        }
        top += height;
    }
    painter.restore();
    return result;
}

} // namespace orisande
