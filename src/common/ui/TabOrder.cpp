#include "common/ui/TabOrder.h"

#include <QWidget>
#include <algorithm>

namespace orisande {

void SetTabOrder(const QList<QWidget*>& order)
{
    // Each control goes directly after the first one, the last of them first.
    // Qt leaves a pair alone that already follows each other, counting the way
    // round through the window itself, so pairing them one after another would
    // leave the window's own first stop where it was.
    for (qsizetype i = order.size() - 1; i > 0; --i)
        QWidget::setTabOrder(order.first(), order.at(i));
}

namespace {

bool takesTabFocus(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr;
}

// The children of container that are widgets, row by row from the top and
// each row from the left; a child whose middle lies beside the first of a
// row belongs to that row.
QList<QWidget*> childrenInScreenOrder(QWidget* container)
{
    QList<QWidget*> children;
    for (QObject* child : container->children()) {
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
            children.append(static_cast<QWidget*>(child));
    }
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().top() < b->geometry().top();
    });
    for (qsizetype rowStart = 0; rowStart < children.size();) {
        const QRect leader = children.at(rowStart)->geometry();
        qsizetype rowEnd = rowStart + 1;
        while (rowEnd < children.size() &&
               children.at(rowEnd)->geometry().center().y() <= leader.bottom())
            ++rowEnd;
        std::stable_sort(children.begin() + rowStart, children.begin() + rowEnd,
                         [](const QWidget* a, const QWidget* b) {
                             return a->geometry().left() < b->geometry().left();
                         });
        rowStart = rowEnd;
    }
    return children;
}

// A control that takes the focus is one stop; any other widget (a frame, a
// bar of buttons) gives its own controls in their order on it.
void appendInScreenOrder(QWidget* container, const QWidget* skipped, QList<QWidget*>& order)
{
    for (QWidget* child : childrenInScreenOrder(container)) {
        if (takesTabFocus(child)) {
            if (child != skipped)
                order.append(child);
        } else {
            appendInScreenOrder(child, skipped, order);
        }
    }
}

} // namespace

QList<QWidget*> ScreenOrder(QWidget* window, QWidget* first)
{
    QList<QWidget*> order;
    if (first)
        order.append(first);
    appendInScreenOrder(window, first, order);
    return order;
}

void SetScreenTabOrder(QWidget* window, QWidget* first)
{
    SetTabOrder(ScreenOrder(window, first));
}

} // namespace orisande
