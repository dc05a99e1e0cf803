// One copy per book: the lock beside the book, held by the operating
// system's file lock, and what earlier copies (QLockFile) make of it.
#include "book/file/BookLock.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orisande;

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
        const BookLock first(m_book);
        QCOMPARE(first.state(), BookLock::State::Held);
        QVERIFY(QFile::exists(path));
        // The file names the holder as QLockFile does: its process first.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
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
    QTest::newRow("this very process, as a reused number")
        << QByteArray::number(QCoreApplication::applicationPid()) + "\norisande\n";
}

void BookLockTest::aFileThatNobodyHoldsIsTakenOver()
{
    QFETCH(QByteArray, contents);
    QFile left(BookLockPath(m_book));
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write(contents);
    left.close();
    const BookLock lock(m_book);
    QCOMPARE(lock.state(), BookLock::State::Held);
}

void BookLockTest::earlierCopiesAndThisOneRefuseEachOther()
{
    {
        QLockFile earlier(BookLockPath(m_book));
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

QTEST_GUILESS_MAIN(BookLockTest)
#include "tst_booklock.moc"
