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

// Shows the hourglass pointer from now until the program next waits for
// events: for a wait that begins deep inside an operation (a book locked by
// another program). Nothing when the hourglass shows already.
void ShowBusyUntilIdle();

} // namespace orisande
