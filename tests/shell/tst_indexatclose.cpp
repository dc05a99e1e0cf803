// The program as a process of its own, ended by a signal while it makes the
// search index of its book: it ends without waiting for the index, and leaves
// no part of it in the cache folder.
#include "book/file/BookWriter.h"
#include "book/reference/ReferenceTables.h"
#include "book/reference/SampleBook.h"
#include "support/TestEnvironment.h"
#include "support/TestPrograms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace orisande;
using namespace orisande::test;

namespace {

constexpr int WaitMs = 60000;

} // namespace

class IndexAtCloseTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aSignalWhileTheIndexIsMadeEndsTheProgramAtOnce();

private:
    QString cacheFolder() const { return m_home.filePath(QStringLiteral("cache/orisande")); }
    QStringList cacheFiles() const
    {
        return QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Starts the program and waits until it has begun to write the index.
    bool startAndWaitForTheIndex();
    // SIGTERM, and the time the program takes to end after it; -1 when it
    // does not end normally.
    double endBySignal();

    QTemporaryDir m_home;
    QProcess m_program;
};

void IndexAtCloseTest::initTestCase()
{
    PrepareTestEnvironment();
    QVERIFY(m_home.isValid());
    const QString folder = m_home.filePath(QStringLiteral("data/orisande/Veldrona"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("config"))));
    const QString runtime = m_home.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A book large enough that its index takes a while to make.
    QCOMPARE(
        WriteBook(folder + QStringLiteral("/Veldrona.mdb"), GeneratedBookRows(SectionCount * 100)),
        QString());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_program.setProcessEnvironment(env);
    m_program.setWorkingDirectory(m_home.path());
    m_program.setStandardInputFile(QProcess::nullDevice());
}

bool IndexAtCloseTest::startAndWaitForTheIndex()
{
    m_program.start(OrisandeProgram(), {});
    if (!m_program.waitForStarted(WaitMs))
        return false;
    return QTest::qWaitFor([&] { return !cacheFiles().filter(QStringLiteral(".part")).isEmpty(); },
                           WaitMs);
}

double IndexAtCloseTest::endBySignal()
{
    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(m_program.processId()), SIGTERM);
    if (!m_program.waitForFinished(WaitMs) || m_program.exitStatus() != QProcess::NormalExit ||
        m_program.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

void IndexAtCloseTest::aSignalWhileTheIndexIsMadeEndsTheProgramAtOnce()
{
    QVERIFY2(startAndWaitForTheIndex(), qPrintable(m_program.readAllStandardError()));
    const double endMs = endBySignal();
    QVERIFY2(endMs >= 0, qPrintable(m_program.readAllStandardError()));
    QCOMPARE(cacheFiles(), QStringList());

    // Left alone, the index takes this long to make.
    QVERIFY2(startAndWaitForTheIndex(), qPrintable(m_program.readAllStandardError()));
    QElapsedTimer making;
    making.start();
    QVERIFY(QTest::qWaitFor([&] { return cacheFiles().filter(QStringLiteral(".part")).isEmpty(); },
                            WaitMs));
    const double makeMs = double(making.nsecsElapsed()) / 1e6;
    QVERIFY(endBySignal() >= 0);
    QCOMPARE(cacheFiles().size(), 1);
    QVERIFY(cacheFiles().constFirst().endsWith(QStringLiteral(".trigrams")));
    QVERIFY2(endMs < makeMs / 2, qPrintable(QStringLiteral("the program took %1 ms to end, the "
                                                           "index %2 ms to make")
                                                .arg(endMs)
                                                .arg(makeMs)));
}

QTEST_GUILESS_MAIN(IndexAtCloseTest)
#include "tst_indexatclose.moc"
