// orisande --restore-backup, run as the reader runs it: a process of its own,
// without a display, on the book in the reader's data folder.
#include "book/file/BookDamage.h"
#include "book/file/BookDatabase.h"
#include "book/file/BookLock.h"
#include "book/file/BookWriter.h"
#include "book/notes/BackupFiles.h"
#include "book/notes/BookBackup.h"
#include "book/reference/SampleBook.h"
#include "support/FileContents.h"
#include "support/TestEnvironment.h"
#include "support/TestPrograms.h"
#include "support/WriteNote.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace orisande;
using namespace orisande::test;

namespace {

// A fixed start for the clock given to BookBackups, so that the backup names and the days asked
// for below do not depend on the day of the run.
const QDateTime May1 = QDateTime(QDate(2024, 5, 1), QTime(9, 0));

// The bodies come to about 200,000 characters (section 1 alone has 24 times 40, or 960). The book
// therefore reaches past the offset damaged in restores(), and an update of every row cannot stay
// in a cache of two pages.
QVector<BookRow> longRows()
{
    QVector<BookRow> rows;
    for (int id = 1; id <= 200; ++id)
        rows.append({id, 3 + id, QString::number(id),
                     QStringLiteral("Section %1, a long body. ").arg(id).repeated(40), QVariant()});
    return rows;
}

// The notes of the file, read as the program would read them after a start.
QVariantList notesIn(const QString& path)
{
    // Stays empty if the file cannot be opened, which matches none of the expected lists.
    QVariantList notes;
    sqlite3* db = nullptr;
    // Opened for writing, so that SQLite can roll back a journal left beside the file, as it would
    // for the program. That changes the file, so byte comparisons have to come before this call.
    // Without the create flag a missing file stays missing.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        // Three rows are enough: init() writes notes to the first two and leaves the third NULL.
        sqlite3_prepare_v2(db, "SELECT note FROM tblMain ORDER BY ID LIMIT 3", -1, &select,
                           nullptr);
        while (select && sqlite3_step(select) == SQLITE_ROW)
            notes << (sqlite3_column_type(select, 0) == SQLITE_NULL
                          ? QVariant()
                          : QVariant(QString::fromUtf8(
                                reinterpret_cast<const char*>(sqlite3_column_text(select, 0)))));
        // The statement has to go first, since sqlite3_close() refuses to close a connection that
        // still has one.
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return notes;
}

// Sorted by name, so a book comes directly before its own journal, whose name is the same with
// "-journal" added.
QStringList setAside(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("Veldrona.before-restore-*")}, QDir::Files,
                                  QDir::Name);
}

} // namespace

// init() gives each data row a new home with a book, a full copy and one day's snapshot. restore()
// then runs the real program on that home in a process of its own, and the tests judge it by exit
// code, output, and the bytes and notes of the files left behind.
class tst_RestoreBackup final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();
    void restores_data();
    void restores();
    void refusesWhileTheProgramHasTheBookOpen();

private:
    // The exit code stays at -1 if the program crashes or does not finish in time; no test expects
    // that value.
    struct Run
    {
        int exitCode = -1;
        QString out, err;
    };
    Run restore(const QStringList& arguments);

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_book;
    QString m_backups;
    QString m_fullCopy;
};

void tst_RestoreBackup::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // Under "data", which restore() passes to the program as XDG_DATA_HOME, so the program finds
    // this book by itself.
    m_book = m_home->filePath(QStringLiteral("data/orisande/Veldrona/Veldrona.mdb"));
    m_backups = m_home->filePath(QStringLiteral("data/orisande/backups"));
    QVERIFY(QDir().mkpath(QFileInfo(m_book).path()));
    QCOMPARE(WriteBook(m_book, longRows()), QString());
    auto book = BookDatabase::open(m_book).database;
    QVERIFY(book);
    QCOMPARE(WriteNote(*book, 1, QStringLiteral("monday")), QString());
    // The full copy (with Monday's note), then Tuesday's first note makes
    // Tuesday's snapshot (with Monday's note) before it is written.
    QDateTime now = May1;
    // The clock lambda reads the local variable by reference, so assigning to it moves the time
    // that the backups see.
    BookBackups backups(*book, m_backups, [&] { return now; });
    QSignalSpy settled(&backups, &BookBackups::settled);
    backups.start();
    QTRY_VERIFY_WITH_TIMEOUT(settled.count() == 1, 20000);
    QCOMPARE(backups.fullCopyState(), BookBackups::FullCopyState::Done);
    m_fullCopy = m_backups + QLatin1Char('/') + FullCopyFileName(May1);
    // Written after the full copy was made, so that copy lacks this note and the snapshot of the
    // next day has it.
    QCOMPARE(WriteNote(*book, 2, QStringLiteral("monday too")), QString());
    now = now.addDays(1);
    // Set only now: the earlier notes were written without asking for a snapshot, and the next
    // write is the first to do so.
    book->setBeforeNoteWrite([&] { backups.beforeNoteWrite(); });
    QCOMPARE(WriteNote(*book, 1, QStringLiteral("tuesday")), QString());
    // The snapshot has to be finished before backups goes out of scope at the end of this
    // function.
    QTRY_VERIFY(!backups.snapshotPending());
    QCOMPARE(notesIn(m_book),
             QVariantList({QStringLiteral("tuesday"), QStringLiteral("monday too"), QVariant()}));
}

tst_RestoreBackup::Run tst_RestoreBackup::restore(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no platform and no display named, the restore has to work without a window system.
    for (const char* display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(display));
    environment.insert(QStringLiteral("HOME"), m_home->path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_home->path());
    // With no further argument the program takes the newest backup; otherwise the argument is a
    // day or a file.
    process.start(OrisandeProgram(), QStringList{QStringLiteral("--restore-backup")} + arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

void tst_RestoreBackup::restores_data()
{
    QTest::addColumn<QString>("choice"); // "@copy": the full copy's file
    QTest::addColumn<bool>("crash");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QVariantList>("notes");
    // Tuesday's snapshot holds the notes as Monday left them; the full copy
    // holds those of the time it was made.
    const QVariantList monday = {QStringLiteral("monday"), QStringLiteral("monday too"),
                                 QVariant()};
    // The notes as init() leaves them. A refused restore has to keep exactly these.
    const QVariantList asWritten = {QStringLiteral("tuesday"), QStringLiteral("monday too"),
                                    QVariant()};
    QTest::newRow("the newest, after a crash left a journal") << QString() << true << 0 << monday;
    // The day is the one on which the snapshot was made, but its notes are those from before that
    // day's first write.
    QTest::newRow("a day's notes") << QStringLiteral("2024-05-02") << false << 0 << monday;
    QTest::newRow("the full copy itself")
        << QStringLiteral("@copy") << false << 0
        << QVariantList({QStringLiteral("monday"), QVariant(), QVariant()});
    QTest::newRow("a day without a backup")
        << QStringLiteral("2024-04-01") << false << 1 << asWritten;
    QTest::newRow("a file that is not there")
        << QStringLiteral("nowhere.mdb") << false << 1 << asWritten;
    // Healthy when made is not enough: it must still be when used.
    QTest::newRow("the full copy damaged since")
        << QStringLiteral("@damaged") << false << 1 << asWritten;
}

void tst_RestoreBackup::restores()
{
    QFETCH(QString, choice);
    QFETCH(bool, crash);
    QFETCH(int, exitCode);
    QFETCH(QVariantList, notes);
    // The data function runs before init(), when the path of the full copy is not known yet, so
    // the row carries a placeholder.
    if (choice == QLatin1String("@copy"))
        choice = m_fullCopy;
    if (choice == QLatin1String("@damaged")) {
        // With the choice cleared, this row asks for the newest backup, and that has to be refused
        // as well once the full copy is damaged.
        choice.clear();
        QFile copy(m_fullCopy);
        // ReadWrite overwrites in place and does not truncate. The 64 bytes start at offset
        // 122880, well inside the file, so its size stays the same.
        QVERIFY(copy.open(QIODevice::ReadWrite) && copy.seek(4096 * 30));
        QCOMPARE(copy.write(QByteArray(64, '\xff')), qint64(64));
    }
    const QString journal = m_book + QStringLiteral("-journal");
    if (crash) {
        // Another program is killed in the middle of a write that has spilled
        // into the book: a hot journal stays beside it.
        QProcess writer;
        // A cache of two pages makes SQLite write changed pages into the book before the commit,
        // and the longer bodies make sure that many pages change.
        writer.start(HelperProgram(QStringLiteral("holdlock")),
                     {m_book, QStringLiteral("PRAGMA cache_size = 2; UPDATE tblMain SET note = "
                                             "'crashed', body = body || '!'")});
        QVERIFY(writer.waitForReadyRead(30000));
        // The helper's line says that the write is under way; a kill before it might leave no
        // journal.
        QCOMPARE(writer.readLine().trimmed(), QByteArray("locked"));
        writer.kill();
        QVERIFY(writer.waitForFinished(30000));
    }
    if (crash)
        QVERIFY2(QFileInfo(journal).size() > 0, "no journal left");
    // Read as plain bytes. Opening the book through SQLite here would roll the journal back and
    // undo the crash just prepared.
    const QByteArray before = ReadFileBytes(m_book);
    const QByteArray journalBefore = ReadFileBytes(journal);

    const Run run = restore(choice.isEmpty() ? QStringList() : QStringList{choice});
    QCOMPARE(run.exitCode, exitCode);
    const QString folder = QFileInfo(m_book).path();
    if (exitCode != 0) {
        QVERIFY2(run.err.startsWith(QStringLiteral("orisande: nothing was restored: ")),
                 qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY(run.out.isEmpty());
        // Compared before notesIn() opens the book.
        QCOMPARE(ReadFileBytes(m_book), before);
        QCOMPARE(setAside(folder), QStringList());
        QCOMPARE(notesIn(m_book), notes);
        return;
    }
    QVERIFY2(run.out.startsWith(QStringLiteral("orisande: restored %1 from ").arg(m_book)),
             qPrintable(run.out));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // The restored book: whole, with the backup's notes, no journal beside it.
    QVERIFY(!QFileInfo::exists(journal));
    QCOMPARE(BookDamage(m_book), std::optional<QString>());
    QCOMPARE(notesIn(m_book), notes);
    QVERIFY(BookDatabase::open(m_book).database);
    // The book as it was, set aside with its journal: as it was before the crash.
    const QStringList aside = setAside(folder);
    // After a crash the journal is set aside too, which makes two files instead of one.
    QCOMPARE(aside.size(), crash ? 2 : 1);
    const QString asidePath = QDir(folder).filePath(aside.constFirst());
    QVERIFY2(run.out.contains(QStringLiteral("the book as it was is now %1").arg(asidePath)),
             qPrintable(run.out));
    QCOMPARE(ReadFileBytes(asidePath), before);
    if (crash) {
        // SQLite finds a journal only by the name of its book, so both have to get the same new
        // name.
        QCOMPARE(aside.at(1), aside.at(0) + QStringLiteral("-journal"));
        QCOMPARE(ReadFileBytes(asidePath + QStringLiteral("-journal")), journalBefore);
        // Opening the set-aside book rolls its journal back: the 'crashed' notes vanish and those
        // from before the interrupted write return.
        QCOMPARE(notesIn(asidePath), QVariantList({QStringLiteral("tuesday"),
                                                   QStringLiteral("monday too"), QVariant()}));
        QCOMPARE(BookDamage(asidePath), std::optional<QString>());
    }
}

void tst_RestoreBackup::refusesWhileTheProgramHasTheBookOpen()
{
    // Held by this process until the function returns, so the program started below meets a book
    // in use.
    const BookLock running(m_book);
    QCOMPARE(running.state(), BookLock::State::Held);
    const QByteArray before = ReadFileBytes(m_book);
    const Run run = restore({});
    // A code of its own, apart from the 1 given when a backup is missing or damaged.
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.startsWith(QStringLiteral("orisande: nothing was restored: Orisande is open "
                                               "on the book %1; close it first")
                                    .arg(m_book)),
             qPrintable(run.err));
    QCOMPARE(ReadFileBytes(m_book), before);
    QCOMPARE(setAside(QFileInfo(m_book).path()), QStringList());
}

// No window system is needed, as the test itself shows no window either.
QTEST_GUILESS_MAIN(tst_RestoreBackup)
#include "tst_restorebackup.moc"
