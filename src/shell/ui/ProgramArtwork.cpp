#include "shell/ui/ProgramArtwork.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <iterator>
#include <map>

namespace orisande {
namespace {

const QColor Night(12, 28, 74);
const QColor Deep(28, 62, 138);
const QColor Gold(232, 190, 92);
const QColor Paper(250, 243, 224);
// The sizes the icon is made in, as installed.
constexpr int IconSides[] = {16, 32, 48, 64, 128, 256};
// Device rows of a band of the banner's ground and rays. Qt's painter hands
// a fill of 96 spans or more to its pool of threads, and starting the pool
// costs the splash more than its whole banner; an antialiased ray has up to
// six spans a row.
constexpr int BandRows = 16;

// An open book whose spine stands at the bottom centre of box.
void drawBook(QPainter& painter, const QRectF& box)
{
    const double w = box.width();
    const double h = box.height();
    const QPointF spineTop(box.center().x(), box.top() + 0.18 * h);
    const QPointF spineBottom(box.center().x(), box.bottom());
    for (const int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(spineBottom);
        page.cubicTo(QPointF(spineBottom.x() + side * 0.2 * w, box.bottom() - 0.12 * h),
                     QPointF(spineBottom.x() + side * 0.35 * w, box.bottom() - 0.02 * h),
                     QPointF(spineBottom.x() + side * 0.5 * w, box.bottom() - 0.1 * h));
        page.lineTo(QPointF(spineTop.x() + side * 0.5 * w, box.top()));
        page.cubicTo(QPointF(spineTop.x() + side * 0.35 * w, box.top() + 0.08 * h),
                     QPointF(spineTop.x() + side * 0.2 * w, box.top() - 0.02 * h), spineTop);
        page.closeSubpath();
        painter.setPen(QPen(Gold, std::max(1.0, w / 60.0)));
        painter.setBrush(Paper);
        painter.drawPath(page);
        painter.setPen(QPen(QColor(180, 160, 120), std::max(0.5, w / 120.0)));
        for (int line = 1; line <= 4; ++line) {
            const double y = box.top() + (0.22 + 0.15 * line) * h;
            painter.drawLine(QPointF(spineTop.x() + side * 0.08 * w, y),
                             QPointF(spineTop.x() + side * 0.42 * w, y - 0.06 * h));
        }
    }
    painter.setPen(QPen(Gold, std::max(1.0, w / 50.0)));
    painter.drawLine(spineTop, spineBottom);
}

void drawRays(QPainter& painter, const QPointF& origin, double length, int count)
{
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double angle = M_PI * (0.22 + 0.56 * i / double(count - 1));
        const double spread = 0.035;
        QPainterPath ray;
        ray.moveTo(origin);
        ray.lineTo(origin + QPointF(std::cos(angle - spread), -std::sin(angle - spread)) * length);
        ray.lineTo(origin + QPointF(std::cos(angle + spread), -std::sin(angle + spread)) * length);
        ray.closeSubpath();
        QRadialGradient glow(origin, length);
        glow.setColorAt(0, QColor(255, 226, 150, 170));
        glow.setColorAt(1, QColor(255, 226, 150, 0));
        painter.setBrush(glow);
        painter.drawPath(ray);
    }
}

} // namespace

Banner::Banner(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Banner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Bands of whole device rows; at a ratio such as 1.25 their edges would
    // fall inside rows, so the banner is drawn whole there.
    const qreal ratio = devicePixelRatioF();
    const bool wholeRows = ratio == std::floor(ratio);
    PaintBanner(painter, rect(), wholeRows ? int(BandRows / ratio) : 0);
}

void PaintBanner(QPainter& painter, const QRect& area, int bandRows)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole = area;
    const double h = whole.height();
    const QRectF book(whole.left() + 0.06 * whole.width(), whole.top() + 0.42 * h, 0.26 * h * 1.9,
                      0.46 * h);
    const auto groundAndRays = [&] {
        QLinearGradient ground(whole.topLeft(), whole.bottomRight());
        ground.setColorAt(0, Night);
        ground.setColorAt(1, Deep);
        painter.fillRect(whole, ground);
        drawRays(painter, QPointF(book.center().x(), book.top() + 0.1 * h), 0.75 * h, 9);
    };
    if (bandRows <= 0) {
        groundAndRays();
    } else {
        for (int top = area.top(); top <= area.bottom(); top += bandRows) {
            painter.setClipRect(QRect(area.left(), top, area.width(), bandRows));
            groundAndRays();
        }
        painter.setClipping(false);
    }
    drawBook(painter, book);

    painter.setPen(QPen(Gold, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(whole.adjusted(3, 3, -4, -4));
}

namespace {

// The icon as drawn, each size when it is first asked for.
class DrawnIconEngine final : public QIconEngine
{
public:
    QIconEngine* clone() const override { return new DrawnIconEngine; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : IconSides)
            sizes << QSize(side, side);
        return sizes;
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        const int side =
            std::max(1, int(std::lround(std::min(size.width(), size.height()) * scale)));
        QPixmap& drawn = m_drawn[side];
        if (drawn.isNull())
            drawn = drawIcon(side);
        return drawn;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    static QPixmap drawIcon(int side)
    {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient ground(0, 0, side, side);
        ground.setColorAt(0, Night);
        ground.setColorAt(1, Deep);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ground);
        painter.drawRoundedRect(QRectF(0, 0, side, side), side / 6.0, side / 6.0);
        drawBook(painter, QRectF(side * 0.14, side * 0.28, side * 0.72, side * 0.5));
        return pixmap;
    }

    std::map<int, QPixmap> m_drawn;
};

// The installed PNG files of the icon, one for each of IconSides, each read
// when a size is first asked for: a window sends its icon to the window
// system only when it is shown, and reading the files at once would cost the
// start-up what all six pictures cost.
class InstalledIconEngine final : public QIconEngine
{
public:
    explicit InstalledIconEngine(QStringList files) : m_files(std::move(files)) {}
    QIconEngine* clone() const override { return new InstalledIconEngine(*this); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : IconSides)
            sizes << QSize(side, side);
        return sizes;
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // The smallest picture at least as large as asked for (else the largest),
    // made smaller when it is larger, as Qt's own icons do.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        const int side =
            std::max(1, int(std::lround(std::min(size.width(), size.height()) * scale)));
        const int count = int(std::size(IconSides));
        int index = count - 1;
        while (index > 0 && IconSides[index - 1] >= side)
            --index;
        QPixmap& read = m_read[index];
        if (read.isNull())
            read = QPixmap::fromImage(QImage(m_files.at(index), "PNG"));
        QPixmap shown = read;
        if (!shown.isNull() && shown.width() > side)
            shown = shown.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Normal || shown.isNull())
            return shown;
        // Disabled and selected looks come from the style, as for any icon.
        return QIcon(shown).pixmap(shown.size(), mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    QStringList m_files;
    std::map<int, QPixmap> m_read; // index into IconSides -> its picture
};

// The installed PNG files of the icon (share/icons/hicolor beside the
// program's folder, as installed and as in the build tree); empty when one
// is missing.
QStringList installedIconFiles()
{
    const QString icons =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons/hicolor/");
    QStringList files;
    for (const int side : IconSides) {
        const QString file =
            icons + QStringLiteral("%1x%1/apps/org.orisande.orisande.png").arg(side);
        if (!QFileInfo::exists(file))
            return {};
        files << file;
    }
    return files;
}

} // namespace

QIcon ProgramIcon()
{
    // Drawing the icon at start-up would cost more than reading it.
    QStringList files = installedIconFiles();
    if (files.isEmpty())
        return QIcon(new DrawnIconEngine);
    return QIcon(new InstalledIconEngine(std::move(files)));
}

} // namespace orisande
