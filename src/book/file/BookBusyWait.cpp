/*
 * Paces the retries on a locked book, working out the time already waited from the attempt number
 * alone, so no state is kept between calls.
 */
#include "book/file/BookBusyWait.h"

#include "common/BusyCursor.h"

#include <QtGlobal>
#include <iterator>
#include <sqlite3.h>

namespace orisande {

int WaitForBookLock(void*, int attempt)
{
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int count = int(std::size(delays));
    int waited = 0;
    for (int i = 0; i < attempt; ++i)
        waited += delays[qMin(i, count - 1)];
    if (waited >= BookBusyTimeoutMs)
        return 0;
    if (attempt == 0)
        ShowBusyUntilIdle();
    // At attempt 28, 1928 ms have been slept, so this sleep is cut to 72.
    sqlite3_sleep(qMin(delays[qMin(attempt, count - 1)], BookBusyTimeoutMs - waited));
    return 1;
}

} // namespace orisande
