#include "book/file/BookLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orisande {
namespace {

// The copy that holds the lock, in QLockFile's layout: process, program,
// host, machine and boot, one a line.
QByteArray lockContents()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QCoreApplication::applicationName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

bool sameFile(int descriptor, const QByteArray& path)
{
    struct stat held = {};
    struct stat there = {};
    return ::fstat(descriptor, &held) == 0 && ::stat(path.constData(), &there) == 0 &&
           held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

void writeAll(int descriptor, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.constData() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // what the file says is for the eye; the lock itself holds
        written += n;
    }
}

} // namespace

QString BookLockPath(const QString& bookPath)
{
    const QFileInfo book(bookPath);
    const QString real = book.canonicalFilePath();
    return (real.isEmpty() ? book.absoluteFilePath() : real) + QStringLiteral(".lock");
}

BookLock::BookLock(const QString& bookPath) : m_path(BookLockPath(bookPath))
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (tryToHold())
            return;
    }
    m_state = State::Unavailable;
}

BookLock::~BookLock()
{
    if (m_descriptor < 0)
        return;
    // Removed while still held, so no other copy takes a file about to go.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_descriptor);
}

bool BookLock::tryToHold()
{
    const QByteArray path = QFile::encodeName(m_path);
    bool created = true;
    int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno == EEXIST) {
        created = false;
        descriptor = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (descriptor < 0 && errno == ENOENT)
            return false; // removed meanwhile
    }
    if (descriptor < 0) {
        m_state = State::Unavailable;
        return true;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) {
            m_state = State::HeldByOther;
            return true;
        }
        if (created)
            ::unlink(path.constData());
        holdWithLockFile();
        return true;
    }
    // The copy that held the file may have removed it just before the lock
    // was taken: only the file that is there counts.
    if (!sameFile(descriptor, path)) {
        ::close(descriptor);
        return false;
    }
    if (::ftruncate(descriptor, 0) == 0)
        writeAll(descriptor, lockContents());
    m_descriptor = descriptor;
    m_state = State::Held;
    return true;
}

// A file system that keeps no locks of this kind (some network ones): the
// lock file says which process holds it, and QLockFile asks whether that
// process still runs.
void BookLock::holdWithLockFile()
{
    m_fallback = std::make_unique<QLockFile>(m_path);
    // A copy may run for weeks: only a lock whose process is gone is stale.
    m_fallback->setStaleLockTime(0);
    if (m_fallback->tryLock(0)) {
        m_state = State::Held;
        return;
    }
    m_state =
        m_fallback->error() == QLockFile::LockFailedError ? State::HeldByOther : State::Unavailable;
}

} // namespace orisande
