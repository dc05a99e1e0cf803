/*
 * Repeats write() from the first byte not yet taken until none is left or an error stops it.
 */
#include "common/WriteAllBytes.h"

#include <cerrno>
#include <unistd.h>

namespace orisande {

int WriteAllBytes(int descriptor, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.constData() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // Zero sets no errno, and trying again might never end.
        if (n == 0)
            return ENOSPC;
        written += n;
    }
    return 0;
}

} // namespace orisande
