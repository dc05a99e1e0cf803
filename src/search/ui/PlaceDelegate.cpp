/*
 * Draws a row in two passes: the style paints the item without its text, then the text is painted
 * over it in three runs, the middle one bold. Where the bold run lies comes from the model's
 * HitStartRole and HitLengthRole.
 */
#include "search/ui/PlaceDelegate.h"

#include "search/ui/PlaceListModel.h"

#include <QApplication>
#include <QPainter>

namespace orisande {

void PlaceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // With the text taken out, the style still draws background and selection; left in, the line
    // would show twice, once plain underneath.
    item.text.clear();
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);

    const int hitStart = index.data(PlaceListModel::HitStartRole).toInt();
    const int hitLength = index.data(PlaceListModel::HitLengthRole).toInt();
    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &item, view).adjusted(2, 0, -2, 0);
    QFont bold = item.font;
    bold.setBold(true);
    const QPalette::ColorGroup group =
        option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const QColor ink = option.state.testFlag(QStyle::State_Selected)
                           ? option.palette.color(group, QPalette::HighlightedText)
                           : option.palette.color(group, QPalette::Text);

    painter->save();
    painter->setClipRect(area);
    painter->setPen(ink);
    int x = area.left();
    // Each run starts where the last one ended. QRect::right() is the last pixel inside, hence the
    // + 1: an area from 10 to 109 leaves 70 pixels for a run at x = 40.
    const auto drawRun = [&](const QString& run, const QFont& font) {
        painter->setFont(font);
        painter->drawText(QRect(x, area.top(), area.right() - x + 1, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run);
        x += QFontMetrics(font).horizontalAdvance(run);
    };
    // With hitStart 4 and hitLength 3 the runs are characters 0 to 3, 4 to 6, and the rest from 7.
    drawRun(text.left(hitStart), item.font);
    drawRun(text.mid(hitStart, hitLength), bold);
    drawRun(text.mid(hitStart + hitLength), item.font);
    painter->restore();
}

} // namespace orisande
