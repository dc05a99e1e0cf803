#include "common/FileExists.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orisande {

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps a named pipe at the path from blocking the open.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != EACCES)
            return false;
        // Reading is refused: it counts as present when it is a file (a locked
        // one), not when it is a folder we may not list.
        struct stat info
        {
        };
        return ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode);
    }
    // Only a regular file (or a link to one) is a file here: reading a named
    // pipe or a device could wait for ever.
    struct stat info
    {
    };
    const bool isFile = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return isFile;
}

} // namespace orisande
