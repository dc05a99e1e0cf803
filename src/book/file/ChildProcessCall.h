#pragma once

#include <QByteArray>
#include <functional>

namespace orisande {

struct ChildProcessResult
{
    enum class Outcome
    {
        Finished,  // bytes holds what the work returned
        Failed,    // the child crashed or could not hand back its bytes
        TimedOut,  // the child did not finish in time and was killed
        NotStarted // no child process could be made
    };
    Outcome outcome = Outcome::NotStarted;
    QByteArray bytes;
};

// Runs work in a forked child process and returns the bytes it produced, so
// that a library reading a damaged file can neither crash nor stop the
// program. The work must not touch the user interface: it runs in a copy of
// the process that ends when the work returns.
ChildProcessResult CallInChildProcess(const std::function<QByteArray()>& work,
                                      int timeoutMilliseconds);

} // namespace orisande
