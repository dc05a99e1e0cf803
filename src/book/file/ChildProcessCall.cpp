#include "book/file/ChildProcessCall.h"

#include <QDeadlineTimer>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orisande {
namespace {

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace

ChildProcessResult CallInChildProcess(const std::function<QByteArray()>& work,
                                      int timeoutMilliseconds)
{
    ChildProcessResult result;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return result;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        // A crash of the copy is expected news for the parent, not a crash to report.
        for (const int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            ::signal(fatal, SIG_DFL);
        const QByteArray bytes = work();
        // _exit: the copy of the program must not run its exit handlers.
        ::_exit(writeAll(pipeEnds[1], bytes.constData(), size_t(bytes.size())) ? 0 : 1);
    }
    ::close(pipeEnds[1]);

    const QDeadlineTimer deadline(timeoutMilliseconds);
    bool ended = false;
    bool timedOut = false;
    while (!ended && !timedOut) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[1 << 16];
        const ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            ended = count == 0;
        else
            result.bytes.append(buffer, count);
        if (count < 0)
            break;
    }
    ::close(pipeEnds[0]);
    if (!ended)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut)
        result.outcome = ChildProcessResult::Outcome::TimedOut;
    else if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        result.outcome = ChildProcessResult::Outcome::Finished;
    else
        result.outcome = ChildProcessResult::Outcome::Failed;
    if (result.outcome != ChildProcessResult::Outcome::Finished)
        result.bytes.clear();
    return result;
}

} // namespace orisande
