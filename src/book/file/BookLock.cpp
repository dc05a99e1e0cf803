#include "book/file/BookLock.h"

#include "common/WriteAllBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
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

} // namespace

QString BookLockPath(const QString& bookPath)
{
    struct stat book = {};
    if (bookPath.isEmpty() || ::stat(QFile::encodeName(bookPath).constData(), &book) != 0)
        return {};
    QString folder = QStringLiteral("/tmp");
    for (const QString& candidate : {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")}) {
        if (QFileInfo(candidate).isDir()) {
            folder = candidate;
            break;
        }
    }
    return QStringLiteral("%1/orisande-book-%2-%3.lock")
        .arg(folder)
        .arg(quint64(book.st_dev), 0, 16)
        .arg(quint64(book.st_ino));
}

QString LockUnavailableMessage(const QString& bookPath, const QString& error)
{
    return QStringLiteral("Orisande cannot make sure that no other copy of it has the book "
                          "\"%1\" open: %2\r\n\r\nSo that no note is lost, it does not open "
                          "the book.")
        .arg(QDir::toNativeSeparators(bookPath), error);
}

BookLock::BookLock(const QString& bookPath) : m_path(BookLockPath(bookPath))
{
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("the book file cannot be found.");
        return;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (tryToHold())
            return;
    }
    m_state = State::Unavailable;
    m_error = QStringLiteral("the lock \"%1\" keeps changing.").arg(m_path);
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
    // Another user's lock file is opened as it is (a shared folder refuses
    // O_CREAT on it); flock needs no more than reading.
    bool created = false;
    bool writable = true;
    int descriptor = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0 && errno == EACCES) {
        writable = false;
        descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (descriptor < 0 && errno == ENOENT) {
        descriptor =
            ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor < 0 && errno == EEXIST)
            return false; // made meanwhile
        created = descriptor >= 0;
        writable = created;
        if (created)
            ::fchmod(descriptor, 0644); // whatever the umask, others can read it to lock it
    }
    if (descriptor < 0) {
        m_error = QStringLiteral("the lock \"%1\" cannot be opened (%2).")
                      .arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        m_state = State::Unavailable;
        return true;
    }
    struct stat info = {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        m_error = QStringLiteral("\"%1\" is not a lock file.").arg(m_path);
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
    // What the file says is for the eye; the lock itself holds, written or not.
    if (writable && ::ftruncate(descriptor, 0) == 0)
        WriteAllBytes(descriptor, lockContents());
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
    if (m_state == State::Unavailable)
        m_error = QStringLiteral("the lock \"%1\" cannot be taken.").arg(m_path);
}

} // namespace orisande
