/*
 * Lays out four buttons around a caption and turns each press into a move of the record set. Every
 * press goes through click(), which emits moveStarted and moveFinished on either side of
 * MoveByNavigator. Until setRecordSet() has supplied a record set, a press moves nothing and emits
 * nothing. A resize places the children first and fits the caption last, because the fit depends
 * on the label's new width.
 */
#include "navigation/ui/NavigatorBar.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

namespace orisande {
namespace {

const QString Caption = QStringLiteral("Click here to move around");

// A button shows its arrow unless that is NoArrow, in which case it shows text.
struct NavigatorButton
{
    Qt::ArrowType arrow;
    const char* text;
    const char* objectName;
    const char* toolTip;
};

// The order must match NavigatorMove: the index is cast to a move for each click, and button()
// casts a move back to an index.
constexpr NavigatorButton Buttons[4] = {
    {Qt::NoArrow, "|<", "datMainFirst", "First section"},
    {Qt::LeftArrow, "<", "datMainPrevious", "Previous section"},
    {Qt::RightArrow, ">", "datMainNext", "Next section"},
    {Qt::NoArrow, ">|", "datMainLast", "Last section"},
};

} // namespace

NavigatorBar::NavigatorBar(QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(Buttons[i].objectName));
        button->setToolTip(QLatin1String(Buttons[i].toolTip));
        button->setAccessibleName(QLatin1String(Buttons[i].toolTip));
        // Each button is a stop of the window's tab order; Space presses it.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAutoRaise(false);
        if (Buttons[i].arrow != Qt::NoArrow)
            button->setArrowType(Buttons[i].arrow);
        else
            button->setText(QLatin1String(Buttons[i].text));
        connect(button, &QToolButton::clicked, this, [this, i] { click(NavigatorMove(i)); });
        m_buttons[i] = button;
    }
    m_caption = new QLabel(Caption, this);
    m_caption->setObjectName(QStringLiteral("datMainCaption"));
    m_caption->setToolTip(Caption);
    m_caption->setAccessibleName(Caption);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);
    // A label leaves its background unpainted by default, so the Base colour would not show
    // without this.
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Base);
}

QString NavigatorBar::caption() const
{
    return Caption;
}

QToolButton* NavigatorBar::button(NavigatorMove which) const
{
    return m_buttons[int(which)];
}

void NavigatorBar::click(NavigatorMove which)
{
    if (!m_records)
        return;
    Q_EMIT moveStarted(which);
    // The move runs even when it changes nothing, as with next on the last row, so the two signals
    // still come as a pair.
    MoveByNavigator(*m_records, which);
    Q_EMIT moveFinished(which);
}

void NavigatorBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = height();
    // A sixth of the width at most, so the four buttons never take more than two thirds of the
    // bar. At 300 by 40 each side is 40 and the caption gets 140; at 120 by 40 each side is 20 and
    // the caption gets 40.
    const int side = std::min(h, width() / 6);
    m_buttons[0]->setGeometry(0, 0, side, h);
    m_buttons[1]->setGeometry(side, 0, side, h);
    m_buttons[2]->setGeometry(width() - 2 * side, 0, side, h);
    m_buttons[3]->setGeometry(width() - side, 0, side, h);
    m_caption->setGeometry(2 * side, 0, std::max(0, width() - 4 * side), h);
    fitCaption();
}

// A caption a little too long for its bar is set a point or two smaller; one
// that still does not fit shows its beginning and an ellipsis rather than a
// middle cut off at both ends. The tooltip keeps the whole of it.
void NavigatorBar::fitCaption()
{
    const qreal room = m_caption->contentsRect().width();
    // Each fit starts from the bar's own font, not the label's, so the caption grows back when the
    // bar widens.
    QFont font = this->font();
    // A 10 point font may shrink to 8, in steps of 0.5. A font sized in pixels reports -1 here,
    // and the loop then leaves it alone.
    const qreal smallest = font.pointSizeF() * 0.8;
    while (font.pointSizeF() > 0 && font.pointSizeF() > smallest &&
           QFontMetricsF(font).horizontalAdvance(Caption) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    // If even the smallest size is too wide, the text is cut anyway, so it goes back to full size.
    if (QFontMetricsF(font).horizontalAdvance(Caption) > room)
        font = this->font();
    m_caption->setFont(font);
    m_caption->setText(QFontMetricsF(font).elidedText(Caption, Qt::ElideRight, room));
}

} // namespace orisande
