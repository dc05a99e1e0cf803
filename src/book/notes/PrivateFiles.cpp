#include "book/notes/PrivateFiles.h"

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

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString writeAll(int descriptor, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(descriptor, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemError();
        if (n == 0)
            return QStringLiteral("nothing more could be written");
        written += n;
    }
    return ::fsync(descriptor) == 0 ? QString() : systemError();
}

QString readBack(const QString& path, const QByteArray& expected)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (file.readAll() != expected)
        return QStringLiteral("what was written does not read back");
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

QString WritePrivateFile(const QString& path, const QByteArray& bytes)
{
    const QString part = path + QStringLiteral(".part");
    const QByteArray partName = QFile::encodeName(part);
    ::unlink(partName.constData());
    const int descriptor =
        ::open(partName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FileMode);
    if (descriptor < 0)
        return systemError();
    QString error = writeAll(descriptor, bytes);
    if (::close(descriptor) != 0 && error.isEmpty())
        error = systemError();
    if (error.isEmpty())
        error = readBack(part, bytes);
    if (error.isEmpty() && ::rename(partName.constData(), QFile::encodeName(path).constData()) != 0)
        error = systemError();
    if (!error.isEmpty()) {
        ::unlink(partName.constData());
        return error;
    }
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
