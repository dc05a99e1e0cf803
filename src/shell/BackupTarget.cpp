/*
 * Sends the bytes down one of three routes picked by what the target is: the standard output's
 * descriptor, an existing pipe or character device opened for writing, or WriteFileWhole for a
 * regular or new file. Errors travel back as text, empty for success.
 */
#include "shell/BackupTarget.h"

#include "common/WriteAllBytes.h"
#include "output/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orisande {
namespace {

// Reads errno, so it must run before another call can change it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString writeAll(int descriptor, const QByteArray& bytes)
{
    const int error = WriteAllBytes(descriptor, bytes);
    if (error == ENOSPC)
        return QStringLiteral("nothing more could be written");
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

QString writeThrough(const QByteArray& path, const QByteArray& bytes)
{
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return systemError();
    QString error = writeAll(descriptor, bytes);
    // The first error is kept; a failing close counts too, since it may report a late write error.
    if (::close(descriptor) != 0 && error.isEmpty())
        error = systemError();
    return error;
}

} // namespace

QString WriteBackupTarget(const QString& target, const QByteArray& bytes)
{
    if (target == QLatin1String("-")) {
        const QString error = writeAll(STDOUT_FILENO, bytes);
        if (!error.isEmpty())
            return error;
        // Pipes and terminals cannot be synced and give EINVAL, which is no failure here.
        return ::fsync(STDOUT_FILENO) != 0 && errno != EINVAL && errno != EROFS ? systemError()
                                                                                : QString();
    }
    const QByteArray native = QFile::encodeName(target);
    struct stat info = {};
    if (::stat(native.constData(), &info) != 0) {
        // Only ENOENT leads on to making a new file; a folder that denies access, say, is
        // reported.
        if (errno != ENOENT)
            return systemError();
        const QString error = WriteFileWhole(target, bytes);
        if (error.isEmpty())
            ::chmod(native.constData(), 0600);
        return error;
    }
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))
        return writeThrough(native, bytes);
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is no file that can be written");
    // A link is followed: the file it names is replaced, the link stays.
    const QString file = QFileInfo(target).canonicalFilePath();
    const QString error = WriteFileWhole(file, bytes);
    // The mask drops the file type bits from the mode read before the replacement: 0100640 becomes
    // 0640.
    if (error.isEmpty() && ::chmod(QFile::encodeName(file).constData(), info.st_mode & 07777) != 0)
        return systemError();
    return error;
}

} // namespace orisande
