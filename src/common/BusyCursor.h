#pragma once

#include <QtGlobal>

namespace orisande {

// Shows the hourglass (busy) pointer for its lifetime; the pointer comes back
// on every way out of the scope, failures included.
class BusyCursor final
{
public:
    BusyCursor();
    ~BusyCursor();
    Q_DISABLE_COPY_MOVE(BusyCursor)
};

} // namespace orisande
