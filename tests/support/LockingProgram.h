#pragma once

#include <QProcess>
#include <QString>

namespace orisande::test {

// Another program holding the book: the helper orisande_test_holdlock in a
// process of its own, with an exclusive lock taken through the sqlite3 C API
// (and the given SQL run inside it), until release().
class LockingProgram final
{
public:
    // Starts it and waits until the lock is taken; isLocked() says whether it was.
    explicit LockingProgram(const QString& bookPath, const QString& sql = {});
    ~LockingProgram(); // rolls back, if still holding
    LockingProgram(const LockingProgram&) = delete;
    LockingProgram& operator=(const LockingProgram&) = delete;

    bool isLocked() const { return m_locked; }
    // Commits (or rolls back) and waits for the process to end; true when it
    // ended as it should.
    bool release(bool commit = false);
    // What went wrong, for a failing test.
    QString describe() const;

private:
    QProcess m_process;
    bool m_locked = false;
};

} // namespace orisande::test
