// One copy per book: the lock keyed to the book file, held by the operating
// system's file lock, found by every name of the book and by every user, and
// what earlier copies (QLockFile) make of it.
#include "book/file/BookLock.h"
#include "support/FileContents.h"
#include "support/FoundationPermissions.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace orisande;

// init gives each test function and each data row a new folder with its own book, so the tests
// share no book. The lock file lies outside that folder, as everyNameOfTheBookFindsOneLock
// demands, which is why cleanup has to remove it separately.
class BookLockTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    void init();

    void theFirstCopyHoldsItAndTheNextIsRefused();
    void aFileThatNobodyHoldsIsTakenOver_data();
    void aFileThatNobodyHoldsIsTakenOver();
    void earlierCopiesAndThisOneRefuseEachOther();
    void everyNameOfTheBookFindsOneLock_data();
    void everyNameOfTheBookFindsOneLock();
    void aLockThatCannotBeTakenIsARefusal_data();
    void aLockThatCannotBeTakenIsARefusal();
    void anotherUsersLockFileCanBeTaken();
    void cleanup();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_book;
};

void BookLockTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_book = m_dir->filePath(QStringLiteral("Veldrona.mdb"));
    QFile book(m_book);
    QVERIFY(book.open(QIODevice::WriteOnly));
}

void BookLockTest::theFirstCopyHoldsItAndTheNextIsRefused()
{
    const QString path = BookLockPath(m_book);
    {
        // The inner scope ends this lock's life, so the checks after it show that the destructor
        // lets go of the book and takes the lock file away.
        const BookLock first(m_book);
        QCOMPARE(first.state(), BookLock::State::Held);
        QVERIFY(QFile::exists(path));
        // The file names the holder as QLockFile does: its process first.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
        // Both locks live in one process. A POSIX record lock belongs to the process and would let
        // the second one in, so the refusal has to hold within a process too.
        const BookLock second(m_book);
        QCOMPARE(second.state(), BookLock::State::HeldByOther);
        QVERIFY(QFile::exists(path));
    }
    QVERIFY(!QFile::exists(path));
    const BookLock again(m_book);
    QCOMPARE(again.state(), BookLock::State::Held);
}

void BookLockTest::aFileThatNobodyHoldsIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("empty, as after a crash") << QByteArray();
    QTest::newRow("a copy that is gone") << QByteArray("999999999\norisande\nelsewhere\n");
    // A check that merely asks whether the named process runs would find this test itself and take
    // the book for held.
    QTest::newRow("this very process, as a reused number")
        << QByteArray::number(QCoreApplication::applicationPid()) + "\norisande\n";
}

void BookLockTest::aFileThatNobodyHoldsIsTakenOver()
{
    QFETCH(QByteArray, contents);
    QFile left(BookLockPath(m_book));
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write(contents);
    // Closing writes the bytes out and leaves a plain file that no one has locked, so its contents
    // alone must not count as a holder.
    left.close();
    const BookLock lock(m_book);
    QCOMPARE(lock.state(), BookLock::State::Held);
}

void BookLockTest::earlierCopiesAndThisOneRefuseEachOther()
{
    {
        QLockFile earlier(BookLockPath(m_book));
        // Zero means that QLockFile takes no lock for stale by its age; tryLock(0) then answers at
        // once instead of waiting.
        earlier.setStaleLockTime(0);
        QVERIFY(earlier.tryLock(0));
        const BookLock lock(m_book);
        QCOMPARE(lock.state(), BookLock::State::HeldByOther);
    }
    const BookLock lock(m_book);
    QCOMPARE(lock.state(), BookLock::State::Held);
    QLockFile earlier(BookLockPath(m_book));
    earlier.setStaleLockTime(0);
    QVERIFY(!earlier.tryLock(0));
    QCOMPARE(earlier.error(), QLockFile::LockFailedError);
}

void BookLockTest::cleanup()
{
    // Qt Test calls this after each test function and data row, before init replaces the folder,
    // so the book still exists when its lock path is worked out.
    const QString path = BookLockPath(m_book);
    QFileInfo lock(path);
    // isDir follows a link to its target, so a link to a folder must be told apart: rmdir would
    // not remove it, while QFile::remove takes away the link itself.
    if (lock.isDir() && !lock.isSymLink())
        QDir().rmdir(path);
    else
        QFile::remove(path);
}

void BookLockTest::everyNameOfTheBookFindsOneLock_data()
{
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("symbolic link") << false;
    QTest::newRow("hard link") << true;
}

void BookLockTest::everyNameOfTheBookFindsOneLock()
{
    QFETCH(bool, hardLink);
    const QString other = m_dir->filePath(QStringLiteral("elsewhere/Veldrona.mdb"));
    QVERIFY(QDir().mkpath(QFileInfo(other).absolutePath()));
    if (hardLink)
        QCOMPARE(
            ::link(QFile::encodeName(m_book).constData(), QFile::encodeName(other).constData()), 0);
    else
        QVERIFY(QFile::link(m_book, other));
    // A hard link has no target to resolve: both names are equal entries for one file, so the lock
    // path has to come from the file's identity and not from its path.
    QCOMPARE(BookLockPath(other), BookLockPath(m_book));
    // Not beside the book: in a folder every user can lock in.
    QVERIFY2(!BookLockPath(m_book).startsWith(m_dir->path()), qPrintable(BookLockPath(m_book)));
    {
        const BookLock first(m_book);
        QCOMPARE(first.state(), BookLock::State::Held);
        const BookLock second(other);
        QCOMPARE(second.state(), BookLock::State::HeldByOther);
    }
    const BookLock byTheOtherName(other);
    QCOMPARE(byTheOtherName.state(), BookLock::State::Held);
    // Another file of the same name is another book.
    QFile::remove(other);
    // m_book keeps the first file alive, so the file written here is bound to be a different one
    // although it has the old name.
    QVERIFY(test::WriteFileBytes(other, "another book"));
    QVERIFY(BookLockPath(other) != BookLockPath(m_book));
}

void BookLockTest::aLockThatCannotBeTakenIsARefusal_data()
{
    QTest::addColumn<QString>("inTheWay");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a symbolic link") << "link";
}

void BookLockTest::aLockThatCannotBeTakenIsARefusal()
{
    QFETCH(QString, inTheWay);
    const QString path = BookLockPath(m_book);
    if (inTheWay == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("somewhere")), path));
    const BookLock lock(m_book);
    QCOMPARE(lock.state(), BookLock::State::Unavailable);
    QVERIFY2(lock.error().contains(path), qPrintable(lock.error()));
    const QString message = LockUnavailableMessage(m_book, lock.error());
    QVERIFY2(message.startsWith(QStringLiteral("Orisande cannot make sure that no other copy")),
             qPrintable(message));
    // The link points to a name that does not exist. Opening the lock file through it with leave
    // to create would have made that file in the book's folder.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("somewhere"))));
}

void BookLockTest::anotherUsersLockFileCanBeTaken()
{
    {
        // Left by another user (here: made by this one before it became "nobody").
        const BookLock left(m_book);
        QCOMPARE(left.state(), BookLock::State::Held);
    }
    QVERIFY(test::WriteFileBytes(BookLockPath(m_book), ""));
    QVERIFY(QFile::setPermissions(BookLockPath(m_book), QFile::ReadOwner | QFile::WriteOwner |
                                                            QFile::ReadGroup | QFile::ReadOther));
    // QTemporaryDir opens its folder to its owner only, so another user could not even reach the
    // book without this.
    QVERIFY(test::EnforcedFilePermissions::AllowOthersIn(m_dir->path()));
    QVERIFY(QFile::setPermissions(m_book, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther));
    // Copied out of the block so that the comparisons run after the enforced permissions have
    // ended; starting at Unavailable, the state cannot pass by being left unset.
    BookLock::State state = BookLock::State::Unavailable;
    QString error;
    {
        const test::EnforcedFilePermissions enforced;
        if (!enforced.active())
            QSKIP("running as root without CAP_SETUID: another user cannot be played");
        const BookLock lock(m_book);
        state = lock.state();
        error = lock.error();
    }
    QCOMPARE(state, BookLock::State::Held);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

QTEST_GUILESS_MAIN(BookLockTest)
#include "tst_booklock.moc"
