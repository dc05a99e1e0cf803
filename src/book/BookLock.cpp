#include "book/BookLock.h"

#include <QFileInfo>

namespace orisande {

QString BookLockPath(const QString& bookPath)
{
    const QFileInfo book(bookPath);
    const QString real = book.canonicalFilePath();
    return (real.isEmpty() ? book.absoluteFilePath() : real) + QStringLiteral(".lock");
}

BookLock::BookLock(const QString& bookPath) : m_path(BookLockPath(bookPath)), m_file(m_path)
{
    // A copy may run for weeks: only a lock whose process is gone is stale.
    m_file.setStaleLockTime(0);
    if (m_file.tryLock(0)) {
        m_state = State::Held;
        return;
    }
    m_state =
        m_file.error() == QLockFile::LockFailedError ? State::HeldByOther : State::Unavailable;
}

} // namespace orisande
