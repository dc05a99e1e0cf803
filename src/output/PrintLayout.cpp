#include "output/PrintLayout.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

namespace orisande {

QFont PrintFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    return font;
}

PrintedLines DrawTextInBox(QPainter& painter, const QString& text, const QFont& font,
                           const QRectF& box)
{
    const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList paragraphs = text.split(lineBreak);

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    PrintedLines result;
    bool boxFull = false;
    qreal top = box.top();
    painter.save();
    painter.setFont(font);
    for (const QString& paragraph : paragraphs) {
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
            ++result.total;
            if (boxFull)
                continue;
            const QTextLine line = layout.lineAt(i);
            if (top + line.y() + line.height() > box.bottom() + 0.01) {
                boxFull = true;
                continue;
            }
            line.draw(&painter, QPointF(box.left(), top));
            ++result.drawn;
        }
        top += height;
    }
    painter.restore();
    return result;
}

} // namespace orisande
