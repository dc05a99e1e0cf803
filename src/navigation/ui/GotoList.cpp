#include "navigation/ui/GotoList.h"

#include <QApplication>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace orisande {
namespace {

constexpr double SmallestPointSize = 5.0;
constexpr double PointSizeStep = 0.5;

// The list's style: the drop-down arrow half as wide as the box is high, and
// the text field reaching up to it.
class GotoListStyle final : public QProxyStyle
{
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_ComboBox)
            return rect;
        const int arrowWidth = std::max(9, option->rect.height() / 2);
        const int arrowLeft = option->rect.right() - arrowWidth + 1;
        if (part == SC_ComboBoxArrow)
            rect.setLeft(arrowLeft);
        else if (part == SC_ComboBoxEditField)
            rect.setRight(arrowLeft - 2);
        return rect;
    }
};

} // namespace

GotoList::GotoList(QWidget* parent) : QComboBox(parent)
{
    auto* style = new GotoListStyle;
    style->setParent(this);
    {
        const QScopedValueRollback gettingStyle(m_gettingStyle, true);
        setStyle(style);
    }
    const auto entriesChanged = [this] {
        m_fittedRoom = -1;
        fitEntries();
    };
    connect(model(), &QAbstractItemModel::rowsInserted, this, entriesChanged);
    connect(model(), &QAbstractItemModel::dataChanged, this, entriesChanged);
}

QRect GotoList::textRect() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The label is drawn one pixel inside the text field on either side.
    return style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
        .adjusted(1, 0, -1, 0);
}

bool GotoList::entriesFit(const QFont& font) const
{
    const QFontMetrics metrics(font);
    const int room = textRect().width();
    for (int i = 0; i < count(); ++i) {
        if (metrics.horizontalAdvance(itemText(i).trimmed()) > room)
            return false;
    }
    return true;
}

void GotoList::fitEntries()
{
    if (m_fitting)
        return;
    const QScopedValueRollback fitting(m_fitting, true);
    // Start from the font the list would have of its own.
    QFont font = parentWidget() ? parentWidget()->font() : QApplication::font(this);
    // A resize that leaves the room as it was changes nothing.
    const int room = textRect().width();
    if (room == m_fittedRoom && font == m_fittedFrom)
        return;
    m_fittedRoom = room;
    m_fittedFrom = font;
    double size = font.pointSizeF();
    while (size > SmallestPointSize && !entriesFit(font)) {
        size = std::max(SmallestPointSize, size - PointSizeStep);
        font.setPointSizeF(size);
    }
    if (font != this->font())
        setFont(font);
}

void GotoList::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    fitEntries();
}

void GotoList::changeEvent(QEvent* event)
{
    // QComboBox answers a new style by giving its drop-down list the style's
    // item delegate, and makes that list (a list view in a window of its own)
    // to do so: half a millisecond of the start-up. A new list has none yet,
    // and QComboBox gives the list the style's delegate when it makes it, so
    // the style the list is born with leaves it for later.
    if (m_gettingStyle && event->type() == QEvent::StyleChange)
        QWidget::changeEvent(event);
    else
        QComboBox::changeEvent(event);
    // A font given to the window reaches the list through its parent.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitEntries();
}

} // namespace orisande
