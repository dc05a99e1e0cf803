#pragma once

#include <QIcon>
#include <QWidget>

class QPainter;

namespace orisande {

// The splash window's banner: an open book under rays of light on a deep blue
// ground, drawn to any size.
class Banner final : public QWidget
{
    Q_OBJECT

public:
    explicit Banner(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(Banner)

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Paints the banner on area. With bandRows > 0 its ground and rays are drawn
// in bands of that many rows, each clipped to its band (the book's thin lines
// are drawn whole: a clip rounds a few of their pixels otherwise); 0 draws
// everything whole.
void PaintBanner(QPainter& painter, const QRect& area, int bandRows);

// The program's icon: the banner's open book on a blue square.
QIcon ProgramIcon();

} // namespace orisande
