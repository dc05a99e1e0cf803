/*
 * Writes files with POSIX calls, so that each step up to the final name can be checked.
 * WritePrivateFile has WriteCheckedFile fill a neighbouring .part file, which is flushed and
 * compared with the bytes in memory, and then renames it into place. Functions that return text
 * use an empty string for success, and errno is turned into text before another call can change
 * it.
 */
#include "book/notes/PrivateFiles.h"

#include "common/WriteAllBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orisande {
namespace {

constexpr mode_t FolderMode = 0700;
constexpr mode_t FileMode = 0600;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Empty when the file holds exactly the expected bytes, else why not.
QString readBack(const QByteArray& path, const QByteArray& expected)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return systemError(errno);
    // One byte more than expected, so that a longer file shows: for 10 expected bytes the buffer
    // has 11, and a file of 12 bytes gives 11, which is not 10.
    QByteArray bytes(expected.size() + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(descriptor, bytes.data() + got, bytes.size() - got);
        // A signal interrupted the call before any byte was read; try again.
        if (n < 0 && errno == EINTR)
            continue;
        // The end of the file and a read error both end the loop; bytes missing by then fail the
        // comparison below.
        if (n <= 0)
            break;
        got += n;
    }
    ::close(descriptor);
    if (got != expected.size() || bytes.left(got) != expected)
        return QStringLiteral("the file does not hold what was written");
    return {};
}

} // namespace

QString MakePrivateFolder(const QString& folder)
{
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return QStringLiteral("the folder \"%1\" cannot be made")
            .arg(QDir::toNativeSeparators(folder));
    ::chmod(QFile::encodeName(folder).constData(), FolderMode);
    return {};
}

bool MakePrivateFile(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), FileMode) == 0;
}

QString WriteCheckedFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL refuses anything already at the path, even a link. The unlink below therefore
    // concerns only a file created here, and an existing one survives the early return.
    const int descriptor =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FileMode);
    if (descriptor < 0)
        return systemError(errno);
    QString error;
    if (const int written = WriteAllBytes(descriptor, bytes); written != 0)
        error = systemError(written);
    // Each step runs only while no error is set, but the descriptor is closed in either case, and
    // the first error is the one reported.
    if (error.isEmpty() && ::fsync(descriptor) != 0)
        error = systemError(errno);
    if (::close(descriptor) != 0 && error.isEmpty())
        error = systemError(errno);
    if (error.isEmpty())
        error = readBack(native, bytes);
    if (!error.isEmpty())
        ::unlink(native.constData());
    return error;
}

QString WritePrivateFile(const QString& path, const QByteArray& bytes)
{
    // In the same folder as the target, so the rename stays within one file system and replaces
    // the old file in a single step.
    const QString part = path + QStringLiteral(".part");
    const QByteArray partName = QFile::encodeName(part);
    ::unlink(partName.constData());
    // WriteCheckedFile has already removed the .part file when it reports an error about the
    // writing.
    if (const QString error = WriteCheckedFile(part, bytes); !error.isEmpty())
        return error;
    if (::rename(partName.constData(), QFile::encodeName(path).constData()) != 0) {
        // Taken before the unlink, which may set errno itself.
        const QString error = systemError(errno);
        ::unlink(partName.constData());
        return error;
    }
    // The rename is an entry in the folder, which flushing the file does not cover.
    SyncFolder(QFileInfo(path).absolutePath());
    return {};
}

bool SyncFile(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

void SyncFolder(const QString& folder)
{
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace orisande
