#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>

namespace orisande::test {

// What the widget shows now, as the reader sees it.
inline QImage Drawn(QWidget* widget)
{
    return widget->grab().toImage();
}

// The pixels of the area (the whole image when empty) that have exactly
// this colour.
inline int PixelsOf(const QImage& image, const QColor& colour, QRect area = QRect())
{
    area = area.isEmpty() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return count;
}

// The colour drawn most often in the area (the whole image when empty): the
// background, where text leaves most of it blank.
inline QColor MostDrawnColour(const QImage& image, QRect area = QRect())
{
    area = area.isEmpty() ? image.rect() : area.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb most = 0;
    int mostCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return mostCount > 0 ? QColor::fromRgba(most) : QColor();
}

} // namespace orisande::test
