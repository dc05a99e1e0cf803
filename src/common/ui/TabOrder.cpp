#include "common/ui/TabOrder.h"

#include <QWidget>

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

} // namespace orisande
