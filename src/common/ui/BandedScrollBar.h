#pragma once

#include <QImage>
#include <QScrollBar>

namespace orisande {

// A scroll bar that, standing tall, is painted in bands of a few rows, each
// into a small image drawn in its place. Qt's raster painter (Qt 6.4) hands
// every fill of 96 spans or more to a pool of threads and waits for them: a
// bar beside a page has a span a row in its groove, its handle and its lines,
// and the hand-off costs several times the fill (the first one starts the
// threads). The bar looks and acts as any QScrollBar: the style draws the
// same pixels, pressed and hovered parts included.
class BandedScrollBar final : public QScrollBar
{
    Q_OBJECT

public:
    explicit BandedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(BandedScrollBar)

protected:
    void paintEvent(QPaintEvent* event) override;
    QPaintDevice* redirected(QPoint* offset) const override;

private:
    QImage* m_band = nullptr; // the band's image, while the bar paints into it
    QPoint m_bandOrigin;
};

} // namespace orisande
