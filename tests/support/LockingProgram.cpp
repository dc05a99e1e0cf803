/*
 * Starts the helper process and talks to it by lines over its standard streams. The constructor
 * reads one line of its output to learn whether the lock is held; release() writes one line to its
 * input and waits for it to end. The destructor goes through release() too when the process is
 * still there.
 */
#include "support/LockingProgram.h"

#include "support/TestPrograms.h"

namespace orisande::test {
namespace {

constexpr int WaitMs = 30000;

} // namespace

LockingProgram::LockingProgram(const QString& bookPath, const QString& sql)
{
    QStringList arguments{bookPath};
    if (!sql.isEmpty())
        arguments << sql;
    m_process.start(HelperProgram(QStringLiteral("holdlock")), arguments);
    if (!m_process.waitForStarted(WaitMs))
        return;
    // An exit without any output also ends the loop: readLine() then gives an empty array and
    // m_locked stays false.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(WaitMs);
    m_locked = m_process.readLine().trimmed() == "locked";
}

LockingProgram::~LockingProgram()
{
    if (m_process.state() != QProcess::NotRunning)
        release(false);
}

bool LockingProgram::release(bool commit)
{
    m_process.write(commit ? "commit\n" : "rollback\n");
    m_process.closeWriteChannel();
    const bool ended = m_process.waitForFinished(WaitMs);
    m_locked = false;
    return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QString LockingProgram::describe() const
{
    return QStringLiteral("holdlock: state %1, exit code %2, error output: %3")
        .arg(int(m_process.state()))
        .arg(m_process.exitCode())
        .arg(QString::fromLocal8Bit(const_cast<QProcess&>(m_process).readAllStandardError()));
}

} // namespace orisande::test
