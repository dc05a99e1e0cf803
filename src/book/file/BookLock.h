#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace orisande {

// One copy of the program per book: a lock file keyed to the book file
// itself (its device and inode), so every name the book is reached by (a
// hard link, a symbolic link, a bind mount) finds the same lock, in the
// system's lock folder (/run/lock, else /var/lock, else /tmp), where every
// user of the book can take it: "orisande-book-<device>-<inode>.lock". The
// book file itself is never locked, so SQLite's own locks are left alone. A
// lock left by a copy that is no longer running (killed, or the machine went
// down) is taken over.
//
// The copy holds the file with an advisory lock of the operating system
// (flock), which ends with its process whatever way it ends: so a lock file
// whose lock nobody holds is one to take over, and the file's contents need
// not reach the disk before the program goes on. The contents name the copy
// as QLockFile does, and a file system without such locks falls back to a
// QLockFile.
class BookLock final
{
public:
    enum class State
    {
        Held,        // this copy holds the lock
        HeldByOther, // another running copy holds it
        Unavailable  // the lock can be neither taken nor checked (error() says why)
    };

    explicit BookLock(const QString& bookPath);
    ~BookLock();
    Q_DISABLE_COPY_MOVE(BookLock)

    State state() const { return m_state; }
    // Why the lock is Unavailable.
    const QString& error() const { return m_error; }

private:
    // One try; false when the file at the path changed under it (try again).
    bool tryToHold();
    void holdWithLockFile();

    QString m_path;
    QString m_error;
    int m_descriptor = -1; // the held lock file
    std::unique_ptr<QLockFile> m_fallback;
    State m_state = State::Unavailable;
};

// The lock file of the book at bookPath; empty when the book cannot be found.
QString BookLockPath(const QString& bookPath);

inline const QString AlreadyOpenMessage = QStringLiteral("Orisande is already open on this book.");
// The refusal when the lock can be neither taken nor checked.
QString LockUnavailableMessage(const QString& bookPath, const QString& error);

} // namespace orisande
