#include "common/ui/BandedScrollBar.h"

#include <QList>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace orisande {
namespace {

// Rows of a band's image: the style draws up to three lines down the bar in
// one fill, a span a row each.
constexpr int BandRows = 30;

} // namespace

BandedScrollBar::BandedScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{}

// The bar paints itself as always, once into each band's image: its painter is
// redirected there. A horizontal bar is left whole: the style draws a few of
// its pixels over the background in more than one layer, which bands would
// round otherwise.
void BandedScrollBar::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    const int rows = std::max(1, int(std::floor(BandRows / ratio)));
    if (orientation() != Qt::Vertical || height() <= rows) {
        QScrollBar::paintEvent(event);
        return;
    }
    const QRect area = event->rect();
    QList<std::pair<QPoint, QImage>> bands;
    for (int top = area.top(); top <= area.bottom(); top += rows) {
        const QRect band(area.left(), top, area.width(), std::min(rows, area.bottom() - top + 1));
        QImage image((QSizeF(band.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        m_band = &image;
        m_bandOrigin = band.topLeft();
        QScrollBar::paintEvent(event);
        m_band = nullptr;
        bands.append({band.topLeft(), std::move(image)});
    }
    QPainter painter(this);
    for (const auto& [place, image] : bands)
        painter.drawImage(place, image);
}

QPaintDevice* BandedScrollBar::redirected(QPoint* offset) const
{
    if (!m_band)
        return QScrollBar::redirected(offset);
    if (offset)
        *offset = m_bandOrigin;
    return m_band;
}

} // namespace orisande
