#pragma once

#include <QLockFile>
#include <QString>

namespace orisande {

// One copy of the program per book: a lock file beside the book
// ("Veldrona.mdb.lock", named after the book's real path, so every name the
// book is reached by finds the same lock). A lock left by a copy that is no
// longer running (killed, or the machine went down) is taken over.
class BookLock final
{
public:
    enum class State
    {
        Held,        // this copy holds the lock
        HeldByOther, // another running copy holds it
        Unavailable  // no lock file can be made there (a folder that cannot be written)
    };

    explicit BookLock(const QString& bookPath);
    ~BookLock() = default;
    Q_DISABLE_COPY_MOVE(BookLock)

    State state() const { return m_state; }

private:
    QString m_path;
    QLockFile m_file;
    State m_state = State::Unavailable;
};

// The lock file of the book at bookPath.
QString BookLockPath(const QString& bookPath);

inline const QString AlreadyOpenMessage = QStringLiteral("Orisande is already open on this book.");

} // namespace orisande
