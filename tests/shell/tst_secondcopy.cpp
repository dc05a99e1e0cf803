// The program as a process of its own beside the test: one copy per book,
// a killed copy's lock taken over, the end on a signal, and --backup-notes
// reading a book that a running copy has open.
#include "book/file/BookLock.h"
#include "common/Titles.h"
#include "support/FileContents.h"
#include "support/LockingProgram.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/StoredNote.h"
#include "support/TestEnvironment.h"
#include "support/TestPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orisande;
using namespace orisande::test;

namespace {

// Thirty seconds, in milliseconds: the longest a test waits for a child process to start, to hold
// its lock or to end. The waits return as soon as that happens.
constexpr int StartMs = 30000;

QVector<BookRow> NotedRows()
{
    QVector<BookRow> rows = MainWindowFixture::SimpleRows(4);
    rows[0].note = QStringLiteral("the first note\r\nof two lines");
    rows[2].note = QString::fromUtf8("caf\xc3\xa9 \xe2\x80\x94 \xe2\x82\xac");
    rows[3].note = QStringLiteral(" "); // the blank that stands for no note
    return rows;
}

// Whether another process holds the lock file: an attempt to take it fails.
bool LockIsHeld(const QString& lock)
{
    const int descriptor = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // LOCK_NB makes flock() fail at once with EWOULDBLOCK instead of waiting for the holder; other
    // errors count as not held. If the attempt succeeds, the test has the lock itself until the
    // close() below lets it go.
    const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

// A home of its own for a copy of the program, whose book (candidate 1, in
// its data folder) is a link to the given book: a symbolic one, or a hard one.
class ProgramHome final
{
public:
    // Builds the folders that environment() names, so the paths in the two must agree: the book
    // lies under data, which becomes XDG_DATA_HOME. A hard link needs the given book to exist
    // already, on the same file system.
    explicit ProgramHome(const QString& book, bool hardLink = false)
    {
        const QString folder = m_home.filePath(QStringLiteral("data/orisande/Veldrona"));
        QDir().mkpath(folder);
        QDir().mkpath(m_home.filePath(QStringLiteral("config")));
        QDir().mkpath(runtime());
        // The runtime folder belongs to its owner alone (mode 0700), as the XDG rules ask. Qt can
        // warn about other permissions on the error output, where notesGoToEveryKindOfTarget()
        // allows a single line.
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
        const QString name = folder + QStringLiteral("/Veldrona.mdb");
        // A symbolic link can be resolved to the fixture's path. A hard link is an equal name for
        // the same file, with no path behind it to follow, so only the file's identity shows that
        // both names mean one book.
        if (hardLink)
            ::link(QFile::encodeName(book).constData(), QFile::encodeName(name).constData());
        else
            QFile::link(book, name);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    QString settingsFile() const
    {
        return m_home.filePath(QStringLiteral("config/Veldrona/Veldrona.ini"));
    }
    QString folder() const { return m_home.path(); }

private:
    QString runtime() const { return m_home.filePath(QStringLiteral("runtime")); }

    // Deletes the whole folder when the object goes, so a copy that uses it should have ended by
    // then; see cleanup().
    QTemporaryDir m_home;
};

} // namespace

// QtTest calls init() before and cleanup() after each test or data row, so a row starts with a new
// home and no copy running. The first copy is a real process; the second user of the book is
// either the fixture's window in this process or a --backup-notes run.
class SecondCopyTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();
    void cleanup();

    void aSecondCopyOnTheBookIsRefused_data();
    void aSecondCopyOnTheBookIsRefused();
    void aKilledCopysLockIsTakenOver();
    void aSignalEndsTheProgramAsExitDoes_data();
    void aSignalEndsTheProgramAsExitDoes();
    void notesAreBackedUpWhileACopyHasTheBookOpen();
    void aBackupOfNotesThatCannotBeMadeSaysWhy();
    void notesGoToEveryKindOfTarget_data();
    void notesGoToEveryKindOfTarget();

private:
    // Starts the program on the fixture's book and waits until it holds the book.
    bool startFirstCopy();
    QByteArray runBackupNotes(const QString& file, int& exitCode);

    MainWindowFixture m_fixture;
    std::unique_ptr<ProgramHome> m_home;
    QProcess m_first;
};

void SecondCopyTest::init()
{
    m_fixture.prepare(NotedRows());
    m_home = std::make_unique<ProgramHome>(m_fixture.bookPath());
}

// Runs after a failed check too, when the first copy may still be running. The copy is ended
// before the home it uses is deleted, and the lock file is removed by hand because a killed copy
// leaves it behind.
void SecondCopyTest::cleanup()
{
    if (m_first.state() != QProcess::NotRunning) {
        m_first.kill();
        m_first.waitForFinished(StartMs);
    }
    m_fixture.tearDown();
    QFile::remove(BookLockPath(m_fixture.bookPath()));
    m_home.reset();
}

// Returns false if the program doesn't start or doesn't hold the lock within the limit. On true
// the copy has the book, so what a test does next really meets a book in use.
bool SecondCopyTest::startFirstCopy()
{
    m_first.setProcessEnvironment(m_home->environment());
    m_first.setWorkingDirectory(m_home->folder());
    m_first.setStandardInputFile(QProcess::nullDevice());
    m_first.start(OrisandeProgram(), {});
    if (!m_first.waitForStarted(StartMs))
        return false;
    // The lock is named after the book itself, whatever name the copy found it
    // by. The file comes a moment before the copy holds it, so wait until an
    // attempt to take it finds it held.
    const QString lock = BookLockPath(m_fixture.bookPath());
    return QTest::qWaitFor([&] { return LockIsHeld(lock); }, StartMs);
}

// Runs the program with --backup-notes in the same home as the first copy, so both reach the book
// by the same link. Returns the standard output followed by the error output. An exit code of -1
// means it had to be killed after the limit, -2 that it crashed; a real exit code lies in 0 to
// 255.
QByteArray SecondCopyTest::runBackupNotes(const QString& file, int& exitCode)
{
    QProcess backup;
    backup.setProcessEnvironment(m_home->environment());
    backup.setWorkingDirectory(m_home->folder());
    backup.start(OrisandeProgram(), {QStringLiteral("--backup-notes"), file});
    if (!backup.waitForFinished(StartMs)) {
        backup.kill();
        backup.waitForFinished();
        exitCode = -1;
        return "did not finish";
    }
    exitCode = backup.exitStatus() == QProcess::NormalExit ? backup.exitCode() : -2;
    return backup.readAllStandardOutput() + backup.readAllStandardError();
}

void SecondCopyTest::aSecondCopyOnTheBookIsRefused_data()
{
    QTest::addColumn<bool>("hardLink"); // the first copy's name of the book
    QTest::newRow("symbolic link") << false;
    QTest::newRow("hard link") << true;
}

// The first copy opens the book through a link in its home, the fixture opens it by its own path.
// The refusal therefore shows that the lock goes by the book and not by the name used.
void SecondCopyTest::aSecondCopyOnTheBookIsRefused()
{
    QFETCH(bool, hardLink);
    m_home = std::make_unique<ProgramHome>(m_fixture.bookPath(), hardLink);
    QVERIFY2(startFirstCopy(), qPrintable(m_first.readAllStandardError()));
    QVERIFY(!m_fixture.show());
    const auto& messages = m_fixture.dialogs().messages;
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("Orisande is already open on this book."));
    QCOMPARE(messages[0].icon, MessageIcon::Information);
    QCOMPARE(messages[0].title, ProductTitle);

    // Once the first copy has ended, the book opens.
    QCOMPARE(::kill(pid_t(m_first.processId()), SIGTERM), 0);
    QVERIFY(m_first.waitForFinished(StartMs));
    // QProcess reports an end by an unhandled signal as CrashExit, so NormalExit means the program
    // caught SIGTERM and ended by itself.
    QCOMPARE(m_first.exitStatus(), QProcess::NormalExit);
    m_fixture.dialogs().clear();
    QVERIFY(m_fixture.show());
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
}

void SecondCopyTest::aKilledCopysLockIsTakenOver()
{
    QVERIFY2(startFirstCopy(), qPrintable(m_first.readAllStandardError()));
    m_first.kill(); // SIGKILL: no chance to let go of the lock
    QVERIFY(m_first.waitForFinished(StartMs));
    // The file outlives the process while the kernel drops its flock(). Without this check the
    // test could pass merely because no lock file was left.
    QVERIFY(QFile::exists(BookLockPath(m_fixture.bookPath())));
    frmMain* window = m_fixture.show();
    QVERIFY(window);
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
}

void SecondCopyTest::aSignalEndsTheProgramAsExitDoes_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void SecondCopyTest::aSignalEndsTheProgramAsExitDoes()
{
    QFETCH(int, signalNumber);
    // No settings yet: finding the file after the signal then proves that this run wrote it.
    QVERIFY(!QFile::exists(m_home->settingsFile()));
    QVERIFY2(startFirstCopy(), qPrintable(m_first.readAllStandardError()));
    QCOMPARE(::kill(pid_t(m_first.processId()), signalNumber), 0);
    QVERIFY(m_first.waitForFinished(StartMs));
    QCOMPARE(m_first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_first.exitCode(), 0);
    // As at File, Exit: the settings are written, the book let go.
    QVERIFY(ReadFileBytes(m_home->settingsFile()).contains("[Settings]"));
    QVERIFY(!QFile::exists(BookLockPath(m_fixture.bookPath())));
}

void SecondCopyTest::notesAreBackedUpWhileACopyHasTheBookOpen()
{
    QVERIFY2(startFirstCopy(), qPrintable(m_first.readAllStandardError()));
    const QByteArray book = ReadFileBytes(m_fixture.bookPath());
    const QString file = m_home->folder() + QStringLiteral("/notes.txt");
    int exitCode = 0;
    const QByteArray output = runBackupNotes(file, exitCode);
    QVERIFY2(exitCode == 0, output.constData());
    // Each note is a heading, the text and an empty line, with CR LF throughout. Section II has no
    // note and section IV only a blank, so neither appears.
    QCOMPARE(ReadFileBytes(file),
             QString::fromUtf8("Section I, page 3\r\nthe first note\r\nof two lines\r\n\r\n"
                               "Section III, page 7\r\ncaf\xc3\xa9 \xe2\x80\x94 \xe2\x82\xac\r\n"
                               "\r\n")
                 .toUtf8());
    QVERIFY2(output.contains("2 notes"), output.constData());
    QCOMPARE(ReadFileBytes(m_fixture.bookPath()), book);
    QCOMPARE(m_first.state(), QProcess::Running);
}

void SecondCopyTest::aBackupOfNotesThatCannotBeMadeSaysWhy()
{
    const QString file = m_home->folder() + QStringLiteral("/notes.txt");
    int exitCode = 0;
    {
        // Held for the first half only. release() comes before the second run, so its failure is
        // due to the missing folder and not to the lock: exit code 1 is expected for the book in
        // use, 3 for a target that can't be written.
        LockingProgram other(m_fixture.bookPath());
        QVERIFY2(other.isLocked(), qPrintable(other.describe()));
        const QByteArray output = runBackupNotes(file, exitCode);
        QCOMPARE(exitCode, 1);
        QVERIFY2(output.contains("is in use by another program"), output.constData());
        QVERIFY(other.release());
    }
    QVERIFY(!QFile::exists(file));
    const QByteArray output =
        runBackupNotes(m_home->folder() + QStringLiteral("/no such folder/notes.txt"), exitCode);
    QCOMPARE(exitCode, 3);
    QVERIFY2(output.startsWith("orisande: the file "), output.constData());
}

// The kind picks the branches in the test, so its spelling must match there. The kind "new" has no
// branch in the setup: its target is simply absent when the program starts.
void SecondCopyTest::notesGoToEveryKindOfTarget_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("standard output") << "-" << 0;
    QTest::newRow("a named pipe, written through") << "fifo" << 0;
    QTest::newRow("a file of the reader's, keeping its mode") << "file 0640" << 0;
    QTest::newRow("a link to a file, which stays a link") << "link" << 0;
    QTest::newRow("a new file, private") << "new" << 0;
    QTest::newRow("a folder") << "folder" << 3;
    QTest::newRow("a full device, not replaced") << "/dev/full" << 3;
}

void SecondCopyTest::notesGoToEveryKindOfTarget()
{
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    const QByteArray notes =
        QString::fromUtf8("Section I, page 3\r\nthe first note\r\nof two lines\r\n\r\n"
                          "Section III, page 7\r\ncaf\xc3\xa9 \xe2\x80\x94 \xe2\x82\xac\r\n\r\n")
            .toUtf8();
    const QString folder = m_home->folder();
    QString target = folder + QStringLiteral("/notes.txt");
    int reader = -1;
    if (kind == QLatin1String("-")) {
        target = kind;
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        // Without O_NONBLOCK this open would wait for a writer. With the reader in place, the
        // program can open the pipe and leave its notes in the pipe's buffer, where they are read
        // after it has ended.
        reader = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
    } else if (kind == QLatin1String("file 0640")) {
        QVERIFY(WriteFileBytes(target, "older notes"));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    } else if (kind == QLatin1String("link")) {
        QVERIFY(WriteFileBytes(folder + QStringLiteral("/real.txt"), "older notes"));
        QVERIFY(QFile::link(folder + QStringLiteral("/real.txt"), target));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(target));
    } else if (kind == QLatin1String("/dev/full")) {
        if (!QFileInfo::exists(kind))
            QSKIP("this system has no /dev/full");
        target = kind;
    }
    QProcess backup;
    backup.setProcessEnvironment(m_home->environment());
    backup.setWorkingDirectory(folder);
    backup.start(OrisandeProgram(), {QStringLiteral("--backup-notes"), target});
    QVERIFY(backup.waitForFinished(StartMs));
    const QByteArray out = backup.readAllStandardOutput();
    const QByteArray error = backup.readAllStandardError();
    QCOMPARE(backup.exitStatus(), QProcess::NormalExit);
    QVERIFY2(backup.exitCode() == exitCode, error.constData());
    // One line on the error output, whatever came of it.
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.startsWith("orisande: "), error.constData());
    if (kind == QLatin1String("-")) {
        QCOMPARE(out, notes);
        QVERIFY2(error.contains("written to the standard output"), error.constData());
        return;
    }
    QCOMPARE(out, QByteArray());
    struct stat info = {};
    // lstat() looks at the link itself; stat() would follow it and hide whether it was replaced by
    // a file.
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &info), 0);
    if (kind == QLatin1String("fifo")) {
        QByteArray got(4096, '\0');
        const ssize_t n = ::read(reader, got.data(), got.size());
        ::close(reader);
        got.truncate(n > 0 ? n : 0);
        QCOMPARE(got, notes);
        QVERIFY(S_ISFIFO(info.st_mode));
    } else if (kind == QLatin1String("file 0640")) {
        QCOMPARE(ReadFileBytes(target), notes);
        QCOMPARE(FileMode(target), 0640);
    } else if (kind == QLatin1String("link")) {
        QVERIFY(S_ISLNK(info.st_mode));
        QCOMPARE(ReadFileBytes(folder + QStringLiteral("/real.txt")), notes);
    } else if (kind == QLatin1String("new")) {
        QCOMPARE(ReadFileBytes(target), notes);
        QCOMPARE(FileMode(target), 0600);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(S_ISDIR(info.st_mode));
        QVERIFY2(error.contains("it is a folder"), error.constData());
    } else if (kind == QLatin1String("/dev/full")) {
        // Writes to /dev/full fail for want of space. The node must still be a character device,
        // not an ordinary file put in its place.
        QVERIFY(S_ISCHR(info.st_mode));
    }
}

QTEST_MAIN(SecondCopyTest)
#include "tst_secondcopy.moc"
