#pragma once

namespace orisande {

// How long an open or a note write waits for a lock held by another program.
inline constexpr int BookBusyTimeoutMs = 2000;

// The book's busy handler (sqlite3_busy_handler): waits for a lock held by
// another program as SQLite's busy timeout does, up to BookBusyTimeoutMs in
// all, with the hourglass pointer showing meanwhile.
int WaitForBookLock(void* unused, int attempt);

} // namespace orisande
