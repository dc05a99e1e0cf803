/*
 * A horizontal scroll bar that maps keys to slider actions and paints marks over its track.
 * setMarks() keeps the places as fractions, and each paint turns them into pixel columns through
 * track() and markColumn(). The marks therefore follow a resize or a new style without being set
 * again.
 */
#include "navigation/ui/SectionScrollBar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

namespace orisande {

SectionScrollBar::SectionScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void SectionScrollBar::endPress()
{
    // The first call stops the auto-repeat; the second clears the pressed state and emits
    // sliderReleased if the bar was down.
    setRepeatAction(SliderNoAction);
    setSliderDown(false);
}

void SectionScrollBar::keyPressEvent(QKeyEvent* event)
{
    SliderAction action = SliderNoAction;
    // Keys on the numeric pad carry KeypadModifier and count as plain ones. With Shift, Ctrl or
    // Alt the key goes to QScrollBar instead.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            action = SliderSingleStepSub;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            action = SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            action = SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            action = SliderPageStepAdd;
            break;
        case Qt::Key_Home:
            action = SliderToMinimum;
            break;
        case Qt::Key_End:
            action = SliderToMaximum;
            break;
        default:
            break;
        }
    }
    if (action == SliderNoAction) {
        QScrollBar::keyPressEvent(event);
        return;
    }
    triggerAction(action);
    // Accepted even at either end of the range, where the value cannot change, so the key does not
    // travel on to the parent widget.
    event->accept();
}

QString FoundInSectionsText(int sections)
{
    return QStringLiteral("Found in %1 %2")
        .arg(sections)
        .arg(sections == 1 ? QStringLiteral("section") : QStringLiteral("sections"));
}

void SectionScrollBar::setMarks(QVector<double> places, int sections)
{
    m_marks = std::move(places);
    // The count in the text comes from sections, not from the number of places. An empty string
    // removes an earlier tooltip and description.
    const QString said = m_marks.isEmpty() ? QString() : FoundInSectionsText(sections);
    setToolTip(said);
    setAccessibleDescription(said);
    update();
}

void SectionScrollBar::setMarkColour(const QColor& colour)
{
    if (colour == m_markColour)
        return;
    m_markColour = colour;
    if (!m_marks.isEmpty())
        update();
}

// The style decides where the groove lies between the arrows, so it is asked each time and not
// stored.
QRect SectionScrollBar::track() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
}

int SectionScrollBar::markColumn(double place) const
{
    const QRect groove = track();
    // The 2 leaves room for the width of the line at place 1. With the groove at 20 and 202 wide,
    // place 0.5 gives column 120 and place 1 gives 220, whose line covers 220 and 221, the last
    // pixel of the groove.
    return groove.left() +
           int(std::lround(std::clamp(place, 0.0, 1.0) * std::max(0, groove.width() - 2)));
}

void SectionScrollBar::paintEvent(QPaintEvent* event)
{
    // The bar is drawn first, so the marks lie on top of the track and of the slider where they
    // meet.
    QScrollBar::paintEvent(event);
    if (m_marks.isEmpty())
        return;
    // One two-pixel line a column: many sections fall on one column of a
    // long book.
    const QRect groove = track();
    QVector<bool> marked(std::max(0, groove.width()), false);
    for (const double place : std::as_const(m_marks)) {
        const int column = markColumn(place) - groove.left();
        if (column >= 0 && column < marked.size())
            marked[column] = true;
    }
    QPainter painter(this);
    const int top = groove.top() + groove.height() / 6;
    const int height = std::max(1, groove.height() - 2 * (groove.height() / 6));
    for (int column = 0; column < marked.size(); ++column) {
        if (marked.at(column))
            painter.fillRect(groove.left() + column, top, 2, height, m_markColour);
    }
}

} // namespace orisande
