/*
 * Checks how a book is backed up: full copies made in steps, daily snapshots of the notes, the
 * removal of old backups and the choice of the one to restore. Each test starts with a fresh book
 * in a temporary folder and hands BookBackups a clock of its own, so days pass without waiting.
 * Full copies are run through start() and waited for by their settled signal, and snapshots are
 * set off by beforeNoteWrite(). The rotation tests instead write backup files with chosen times
 * and call RotateBackups() on them directly.
 */
#include "BookFixtures.h"
#include "book/file/BookDamage.h"
#include "book/file/BookDatabase.h"
#include "book/notes/BackupFiles.h"
#include "book/notes/BackupRecords.h"
#include "book/notes/BookBackup.h"
#include "support/BookDatabaseProbe.h"
#include "support/TestEnvironment.h"
#include "support/WriteNote.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <sqlite3.h>

using namespace orisande;
using namespace orisande::test;

namespace {

// Long bodies: the book spans many pages, so the copy takes many steps and
// one damaged page leaves the rest readable.
QVector<BookRow> LongRows()
{
    // Sixty rows of 1440 or 1500 characters make about 89,000 characters of bodies: "Section 1, a
    // long body. " has 24 characters and is repeated 60 times.
    QVector<BookRow> rows = RowsOnPages(QList<int>(60, 3));
    for (BookRow& row : rows)
        row.body = QStringLiteral("Section %1, a long body. ").arg(row.id).repeated(60);
    // The one note in the book. The snapshot tests count on it being alone and in section 1.
    rows[0].note = QStringLiteral("before today");
    return rows;
}

// Hidden files are listed too, so a temporary file left behind would show. The order is by name,
// which lets two listings be compared directly.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Qt also reports what the current user may do, in bits of their own. The mask drops these, so the
// result can be compared with plain owner, group and other rights.
QFile::Permissions modeOf(const QString& path)
{
    return QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

// ReadWrite opens the file without emptying it, so the bytes around the overwritten ones stay.
bool overwrite(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) &&
           file.write(bytes) == bytes.size();
}

// The time the other times are counted from. Nine in the morning leaves room to add a minute
// without reaching another day.
const QDateTime May1 = QDateTime(QDate(2024, 5, 1), QTime(9, 0));

// A snapshot file as the program writes it, made at a time of the test's choosing.
void writeSnapshot(const QString& folder, const QDate& day, const QDateTime& made,
                   const QByteArray& note = "kept")
{
    // The day goes into the file's name and the time made into its contents. The two may differ,
    // and the rotation tests use that to show which one counts.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WriteFileBytes(QDir(folder).filePath(NotesSnapshotFileName(day)),
                           EncodeNotesSnapshot({made, {}, {{1, note}}})));
}

} // namespace

class tst_Backups final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();

    void theFullCopyIsMadeInStepsAndChecked();
    void aNewFullCopyOnlyWhenTheBodiesChange();
    void aDamagedBookIsNotBackedUp_data();
    void aDamagedBookIsNotBackedUp();
    void theDaysFirstNoteWriteMakesTheDaysSnapshot();
    void aDamagedSnapshotIsSetAsideAndMadeAgain();
    void aFailedSnapshotIsReportedOnceAndNeverStopsTheNote();
    void rotationGoesByTheTimeMade_data();
    void rotationGoesByTheTimeMade();
    void rotationKeepsTheNewestFullCopies();
    void theNewestHealthyBackupIsNamed();
    void aNamedFileReadsBackInTheShell_data();
    void aNamedFileReadsBackInTheShell();

private:
    void settle(BookBackups& backups);

    // The book is declared after the folder and so is destroyed before it: the file is closed by
    // the time its folder is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BookDatabase> m_book;
    QString m_folder;
};

// Runs before each test. The old book is closed first, because replacing m_dir removes the folder
// it lies in. The backup folder is named but not made, as some tests need it missing.
void tst_Backups::init()
{
    m_book.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_book = OpenFixture(*m_dir, QStringLiteral("Veldrona.mdb"), LongRows());
    QVERIFY(m_book);
    m_folder = m_dir->filePath(QStringLiteral("data/backups"));
}

// The spy is made before start(), so a signal sent during start() is counted too. It waits up to
// 20 seconds for exactly one.
void tst_Backups::settle(BookBackups& backups)
{
    QSignalSpy settled(&backups, &BookBackups::settled);
    backups.start();
    QTRY_VERIFY_WITH_TIMEOUT(settled.count() == 1, 20000);
}

void tst_Backups::theFullCopyIsMadeInStepsAndChecked()
{
    // A copy cut short by a kill is never taken for one.
    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(WriteFileBytes(m_folder + QStringLiteral("/Veldrona-full.part"), "cut"));
    BookBackups backups(*m_book, m_folder, [] { return May1; });
    // One page a step keeps the copy going long enough for the test to write a note in the middle
    // of it.
    backups.setPagesPerStep(1);
    // settle() would run the copy to its end, so the test waits by itself and acts between the
    // steps.
    QSignalSpy settled(&backups, &BookBackups::settled);
    backups.start();
    QCOMPARE(backups.fullCopyState(), BookBackups::FullCopyState::Copying);
    // A note written between two steps, on the book's own connection, reaches the copy.
    QCoreApplication::processEvents();
    // Shows that the copy is still under way, without which the note below would not test a write
    // between steps.
    QCOMPARE(backups.fullCopyState(), BookBackups::FullCopyState::Copying);
    QCOMPARE(WriteNote(*m_book, 2, QStringLiteral("while copying")), QString());
    QTRY_VERIFY_WITH_TIMEOUT(settled.count() == 1, 20000);
    QCOMPARE(backups.fullCopyState(), BookBackups::FullCopyState::Done);

    const QString copy = m_folder + QLatin1Char('/') + FullCopyFileName(May1);
    // The exact listing also shows that the cut file from before is gone and that no working file
    // is left.
    QCOMPARE(filesIn(m_folder), QStringList({FullCopyFileName(May1),
                                             FullCopyFileName(May1) + QStringLiteral(".sum")}));
    // Both files are read through connections of their own. The note column holds the note written
    // during the copy, so the copy must match the book as it is now, not as it was at the start.
    for (const QString& column :
         {QStringLiteral("ID"), QStringLiteral("body"), QStringLiteral("note")})
        QCOMPARE(ColumnInFile(copy, column), ColumnInFile(m_book->path(), column));
    // An empty optional means that no damage was found.
    QCOMPARE(BookDamage(copy), std::optional<QString>());
    // The copy, its record and the folder are open to the owner alone, since they hold the
    // reader's notes.
    QCOMPARE(modeOf(copy), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(modeOf(FullCopyRecordPath(copy)), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(modeOf(m_folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto record = ReadFullCopyRecord(FullCopyRecordPath(copy));
    QVERIFY(record);
    // The record must fit both sides: its size that of the copy, and its checksum that of the
    // book's bodies.
    QCOMPARE(record->size, QFileInfo(copy).size());
    QCOMPARE(record->bodies, ChecksumOfBodies(m_book->path(), false).bodies);
}

void tst_Backups::aNewFullCopyOnlyWhenTheBodiesChange()
{
    QDateTime now = May1;
    // The clock refers to now, so moving now forward sets the date for the runs that follow.
    const auto clock = [&] { return now; };
    {
        // Each run has a block of its own, so its object is gone before the next begins, as
        // between two starts of the program.
        BookBackups first(*m_book, m_folder, clock);
        settle(first);
    }
    const QStringList afterFirst = filesIn(m_folder);
    now = now.addDays(1);
    {
        BookBackups again(*m_book, m_folder, clock);
        settle(again);
        // Done is also the state when the copy at hand still fits the book and no new one is made.
        // The unchanged listing below tells the two apart.
        QCOMPARE(again.fullCopyState(), BookBackups::FullCopyState::Done);
    }
    QCOMPARE(filesIn(m_folder), afterFirst);

    // Another program changes a body: a new copy, and the one before stays.
    {
        // The change is made on a plain SQLite connection, past the program's own classes, and
        // that connection is closed before the next run.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_book->path()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "UPDATE tblMain SET body = 'changed' WHERE ID = 5", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
    }
    now = now.addDays(1);
    {
        BookBackups changed(*m_book, m_folder, clock);
        settle(changed);
    }
    // Newest first: the copy made two days after May1 comes before the one of May1.
    const QVector<BackupFile> copies = HealthyFullCopies(m_folder);
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies[0].path, m_folder + QLatin1Char('/') + FullCopyFileName(now));
    // Row 5 is at index 4, since the IDs start at 1.
    QCOMPARE(ColumnInFile(copies[0].path, QStringLiteral("body")).at(4), QVariant("changed"));
    QCOMPARE(copies[1].path, m_folder + QLatin1Char('/') + FullCopyFileName(May1));
}

void tst_Backups::aDamagedBookIsNotBackedUp_data()
{
    QTest::addColumn<bool>("copyBefore");
    QTest::newRow("no full copy yet: the new copy fails its check") << false;
    QTest::newRow("a full copy: the book's bodies do not read") << true;
}

void tst_Backups::aDamagedBookIsNotBackedUp()
{
    // The two cases reach the damage by different ways: without a full copy, one is tried and
    // fails its check; with one, reading the bodies to compare them already fails.
    QFETCH(bool, copyBefore);
    // The healthy backups of earlier days.
    writeSnapshot(m_folder, May1.date(), May1);
    if (copyBefore) {
        BookBackups earlier(*m_book, m_folder, [] { return May1; });
        settle(earlier);
    } else {
        // A snapshot alone is not named as a backup, so this case needs a full copy as well. It is
        // a dated one, with no record beside it.
        const QString dated = m_folder + QStringLiteral("/Veldrona-2024-04-30.mdb");
        QVERIFY(WriteFileBytes(dated, ReadFileBytes(m_book->path())));
        // Qt sets a file's time through an open file. The copy is dated a day before the snapshot,
        // so the snapshot is the newest.
        QFile file(dated);
        QVERIFY(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(May1.addDays(-1), QFileDevice::FileModificationTime));
    }
    const QStringList healthy = filesIn(m_folder);
    const std::optional<BackupFile> newest = NewestHealthyBackup(m_folder);
    QVERIFY(newest);
    // In the case with a full copy, both it and the snapshot were made at May1, and the snapshot
    // is the one expected.
    QCOMPARE(newest->kind, BackupKind::NotesSnapshot);

    // One page in the middle of the bodies is damaged.
    const QString path = m_book->path();
    // The book is closed before its bytes are changed, so the open connection holds no healthy
    // page of it in memory.
    m_book.reset();
    // The 64 bytes start at offset 81,920, which lies among the bodies. The start of the file
    // stays whole, so the book still opens.
    QVERIFY(overwrite(path, 4096 * 20, QByteArray(64, '\xff')));
    m_book = BookDatabase::open(path).database;
    QVERIFY(m_book);

    QStringList reports;
    // Two days later, so a copy or a snapshot made by mistake would get a new name and show in the
    // listing.
    BookBackups backups(*m_book, m_folder, [] { return May1.addDays(2); });
    backups.setReport([&](const QString& message) { reports << message; });
    settle(backups);
    QCOMPARE(backups.fullCopyState(), BookBackups::FullCopyState::Damaged);
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports[0].startsWith(QStringLiteral("The book \"%1\" is damaged: ").arg(path)),
             qPrintable(reports[0]));
    // The command names the snapshot's day, 2024-05-01, and not the day of the run.
    QVERIFY2(reports[0].endsWith(QStringLiteral("The newest healthy backup is \"%1\". To restore "
                                                "it, close Orisande and run: orisande "
                                                "--restore-backup 2024-05-01")
                                     .arg(newest->path)),
             qPrintable(reports[0]));
    // Neither the copy nor the day's notes: the healthy backups stay as they were.
    QCOMPARE(WriteNote(*m_book, 3, QStringLiteral("after the damage")), QString());
    // Called directly, as no hook is set on this book. Nothing may be left pending, and the single
    // report is not repeated.
    backups.beforeNoteWrite();
    QVERIFY(!backups.snapshotPending());
    QCOMPARE(filesIn(m_folder), healthy);
    QCOMPARE(reports.size(), 1);
}

void tst_Backups::theDaysFirstNoteWriteMakesTheDaysSnapshot()
{
    QDateTime now = May1;
    BookBackups backups(*m_book, m_folder, [&] { return now; });
    // The book calls this ahead of a note write, which is how the snapshot can hold the notes from
    // before it.
    m_book->setBeforeNoteWrite([&] { backups.beforeNoteWrite(); });
    const QString first = m_folder + QStringLiteral("/Veldrona-notes-2024-05-01.txt");

    QCOMPARE(WriteNote(*m_book, 1, QStringLiteral("first of the day")), QString());
    QTRY_VERIFY(!backups.snapshotPending());
    // The snapshot holds the notes as they were before the day's first note.
    auto snapshot = ReadNotesSnapshot(first);
    QVERIFY(snapshot);
    QCOMPARE(snapshot->made, May1);
    // Just the old note of section 1 is there. The text being written when the snapshot was set
    // off is not.
    QCOMPARE(snapshot->notes.size(), 1);
    QCOMPARE(snapshot->notes[0].id, 1);
    QCOMPARE(snapshot->notes[0].note, QByteArray("before today"));
    QCOMPARE(modeOf(first), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(modeOf(m_folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray firstBytes = ReadFileBytes(first);
    // Quotes and a line break are in this note to show, in the next day's snapshot, that they come
    // back unchanged.
    QCOMPARE(WriteNote(*m_book, 2, QStringLiteral("second of the day, \"quoted\"\nand on")),
             QString());
    // The second write of the day leaves the snapshot as it was, byte for byte.
    QCOMPARE(ReadFileBytes(first), firstBytes);

    now = now.addDays(1);
    QCOMPARE(WriteNote(*m_book, 3, QStringLiteral("next day")), QString());
    QTRY_VERIFY(!backups.snapshotPending());
    snapshot = ReadNotesSnapshot(m_folder + QStringLiteral("/Veldrona-notes-2024-05-02.txt"));
    QVERIFY(snapshot);
    // Sections 1 and 2 have the notes of the day before. Section 3, whose write set this snapshot
    // off, is not in it yet.
    QCOMPARE(snapshot->notes.size(), 2);
    QCOMPARE(snapshot->notes[0].note, QByteArray("first of the day"));
    QCOMPARE(snapshot->notes[1].note, QByteArray("second of the day, \"quoted\"\nand on"));

    // A later run on the same day keeps the day's snapshot it finds.
    const QString second = m_folder + QStringLiteral("/Veldrona-notes-2024-05-02.txt");
    const QByteArray before = ReadFileBytes(second);
    // A new object knows nothing of the run before it and has just the file in the folder to go
    // by.
    BookBackups laterRun(*m_book, m_folder, [&] { return now; });
    laterRun.beforeNoteWrite();
    QTRY_VERIFY(!laterRun.snapshotPending());
    QCOMPARE(ReadFileBytes(second), before);
}

void tst_Backups::aDamagedSnapshotIsSetAsideAndMadeAgain()
{
    writeSnapshot(m_folder, May1.date(), May1, "old");
    const QString path = m_folder + QLatin1Char('/') + NotesSnapshotFileName(May1.date());
    QByteArray bytes = ReadFileBytes(path);
    // The change keeps the length of the file, so its size does not give it away.
    bytes[bytes.indexOf("notes 1") - 3] ^= 1; // one bit of its time
    QVERIFY(WriteFileBytes(path, bytes));
    QVERIFY(!ReadNotesSnapshot(path));
    // With its one snapshot damaged, the folder holds no backup that can be named.
    QVERIFY(!NewestHealthyBackup(m_folder));

    // A minute later is still the same day, so the new snapshot needs the very name that the
    // damaged one has.
    BookBackups backups(*m_book, m_folder, [] { return May1.addSecs(60); });
    backups.beforeNoteWrite();
    QTRY_VERIFY(!backups.snapshotPending());
    const auto snapshot = ReadNotesSnapshot(path);
    QVERIFY(snapshot);
    // The new snapshot is made from the book, so it holds the book's note and not the "old" of the
    // damaged file.
    QCOMPARE(snapshot->notes.value(0).note, QByteArray("before today"));
    // The damaged file is moved aside with its bytes unchanged, not thrown away.
    QCOMPARE(ReadFileBytes(path + QStringLiteral(".damaged")), bytes);
}

void tst_Backups::aFailedSnapshotIsReportedOnceAndNeverStopsTheNote()
{
    // Where the backup folder would go lies a file.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("data"))));
    // With a file of that name in place the folder cannot be made, so each try at a snapshot
    // fails.
    QVERIFY(WriteFileBytes(m_folder, "in the way"));
    BookBackups backups(*m_book, m_folder, [] { return May1; });
    QStringList reported;
    backups.setReport([&](const QString& message) { reported << message; });
    m_book->setBeforeNoteWrite([&] { backups.beforeNoteWrite(); });
    QCOMPARE(WriteNote(*m_book, 1, QStringLiteral("kept anyway")), QString());
    QTRY_VERIFY(!backups.snapshotPending());
    // The second write fails to make a snapshot in the same way, yet the count below stays at one
    // report.
    QCOMPARE(WriteNote(*m_book, 2, QStringLiteral("and again")), QString());
    QTRY_VERIFY(!backups.snapshotPending());
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported[0], QStringLiteral("Today's backup of your notes could not be made in "
                                         "\"%1\": the folder \"%1\" cannot be made.")
                              .arg(m_folder));
    QCOMPARE(ColumnInFile(m_book->path(), QStringLiteral("note")).mid(0, 2),
             QVariantList({QStringLiteral("kept anyway"), QStringLiteral("and again")}));
    // SQLite gives 1 here when no transaction is open, so the failed snapshots have left none
    // behind on the book's connection.
    QCOMPARE(sqlite3_get_autocommit(BookDatabaseProbe::handle(*m_book)), 1);

    // Once the way is clear, the next write makes the snapshot.
    QVERIFY(QFile::remove(m_folder));
    // An earlier failure does not end the tries for the day: the snapshot is made under the same
    // date.
    QCOMPARE(WriteNote(*m_book, 3, QStringLiteral("third")), QString());
    QTRY_VERIFY(!backups.snapshotPending());
    QVERIFY(ReadNotesSnapshot(m_folder + QLatin1Char('/') + NotesSnapshotFileName(May1.date())));
    QCOMPARE(reported.size(), 1);
}

void tst_Backups::rotationGoesByTheTimeMade_data()
{
    QTest::addColumn<QDate>("named");
    QTest::addColumn<int>("madeDaysAgo");
    QTest::addColumn<bool>("kept");
    QTest::newRow("named long ago, made yesterday") << QDate(2020, 1, 1) << 1 << true;
    // 61 days before May1 is 1 March 2024. The recent date in the name does not save the file.
    QTest::newRow("named yesterday, made 61 days ago") << QDate(2024, 4, 30) << 61 << false;
    QTest::newRow("made 59 days ago") << QDate(2024, 3, 3) << 59 << true;
    // A negative number of days puts the time made 365 days ahead of now.
    QTest::newRow("made next year (a clock set back since)") << QDate(2025, 5, 1) << -365 << true;
}

void tst_Backups::rotationGoesByTheTimeMade()
{
    QFETCH(QDate, named);
    QFETCH(int, madeDaysAgo);
    QFETCH(bool, kept);
    const QDateTime now = May1;
    writeSnapshot(m_folder, named, now.addDays(-madeDaysAgo));
    // The clock was set back a year: the snapshot just made stays, though
    // it was made before every other.
    const QDateTime setBack = now.addYears(-1);
    writeSnapshot(m_folder, setBack.date(), setBack);
    const QString justMade = m_folder + QLatin1Char('/') + NotesSnapshotFileName(setBack.date());
    // A damaged snapshot counts for nothing and is not removed.
    QVERIFY(WriteFileBytes(m_folder + QStringLiteral("/Veldrona-notes-2024-01-01.txt"), "cut"));
    RotateBackups(m_folder, now, justMade);
    QVERIFY(QFile::exists(justMade));
    QCOMPARE(QFile::exists(m_folder + QLatin1Char('/') + NotesSnapshotFileName(named)), kept);
    QVERIFY(QFile::exists(m_folder + QStringLiteral("/Veldrona-notes-2024-01-01.txt")));
}

// A full copy as the program leaves it: the copy, and its record beside it.
static QString writeFullCopy(const QString& folder, const QByteArray& bytes, const QDateTime& made)
{
    // The name and the record get the same time made. The record holds the true size of the bytes,
    // which is what lets the copy count as healthy.
    const QString path = QDir(folder).filePath(FullCopyFileName(made));
    if (!WriteFileBytes(path, bytes) ||
        !WriteFileBytes(FullCopyRecordPath(path),
                        EncodeFullCopyRecord({made, "bodies", qint64(bytes.size())})))
        return {};
    // The path is empty when a write failed, and the caller checks for that.
    return path;
}

void tst_Backups::rotationKeepsTheNewestFullCopies()
{
    QVERIFY(QDir().mkpath(m_folder));
    const QByteArray book = ReadFileBytes(m_book->path());
    // Three healthy copies, made 90, 30 and 0 days before May1. The first is the one expected to
    // go.
    const QString oldest = writeFullCopy(m_folder, book, May1.addDays(-90));
    const QString before = writeFullCopy(m_folder, book, May1.addDays(-30));
    // A copy whose record no longer matches it is not healthy: it is no
    // reason to remove a healthy one, and is left for the reader to see.
    const QString unhealthy = writeFullCopy(m_folder, book, May1.addDays(-1));
    // Four more bytes make the file longer than its record says.
    QVERIFY(WriteFileBytes(unhealthy, book + "more"));
    // Copies of earlier versions: one within 60 days, one older.
    const QString recentDated = m_folder + QStringLiteral("/Veldrona-2024-04-20.mdb");
    const QString oldDated = m_folder + QStringLiteral("/Veldrona-2024-02-01.mdb");
    for (const auto& [path, made] :
         {std::pair{recentDated, May1.addDays(-11)}, std::pair{oldDated, May1.addDays(-90)}}) {
        QVERIFY(WriteFileBytes(path, book));
        QFile file(path);
        // These copies have no record, so their age is read from the file's own time, which is set
        // here.
        QVERIFY(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(made, QFileDevice::FileModificationTime));
    }
    const QString justMade = writeFullCopy(m_folder, book, May1);
    // An empty path names no file, so without this check a copy that was not written would pass
    // below as one removed.
    QVERIFY(!oldest.isEmpty() && !before.isEmpty() && !justMade.isEmpty());

    RotateBackups(m_folder, May1, justMade);
    QVERIFY(QFile::exists(justMade));
    QVERIFY(QFile::exists(before));
    QVERIFY(!QFile::exists(oldest));
    // The record goes together with its copy and is not left behind alone.
    QVERIFY(!QFile::exists(FullCopyRecordPath(oldest)));
    QVERIFY(QFile::exists(unhealthy));
    QVERIFY(QFile::exists(recentDated));
    QVERIFY(!QFile::exists(oldDated));
}

void tst_Backups::theNewestHealthyBackupIsNamed()
{
    QVERIFY(!NewestHealthyBackup(m_folder));
    // A snapshot alone cannot rebuild the book: no backup to name yet.
    writeSnapshot(m_folder, QDate(2024, 4, 1), May1.addDays(-30));
    QVERIFY(!NewestHealthyBackup(m_folder));
    {
        BookBackups backups(*m_book, m_folder, [] { return May1.addDays(-20); });
        settle(backups);
    }
    // The copy was made 20 days ago and the snapshot 30, so the copy is named. A full copy is
    // given by its path, a snapshot by its day.
    QCOMPARE(RestoreCommand(*NewestHealthyBackup(m_folder)),
             QStringLiteral("orisande --restore-backup ") + m_folder + QLatin1Char('/') +
                 FullCopyFileName(May1.addDays(-20)));
    writeSnapshot(m_folder, QDate(2024, 4, 20), May1.addDays(-10));
    // Named the newest, made before the others: the time made counts.
    writeSnapshot(m_folder, QDate(2024, 4, 25), May1.addDays(-40));
    // The snapshot made 10 days ago wins over the copy. Its command carries the day in its name,
    // 20 April, though it was made on 21 April.
    QCOMPARE(RestoreCommand(*NewestHealthyBackup(m_folder)),
             QStringLiteral("orisande --restore-backup 2024-04-20"));
    // A snapshot whose bytes no longer match its checksum is passed over.
    const QString damaged = m_folder + QLatin1Char('/') + NotesSnapshotFileName(QDate(2024, 4, 20));
    QByteArray bytes = ReadFileBytes(damaged);
    // One character is replaced by another, so the length stays and just the checksum can tell.
    bytes.replace("a2VwdA==", "a2VwdB==");
    QVERIFY(WriteFileBytes(damaged, bytes));
    // With that snapshot passed over, the copy made 20 days ago is the newest again, ahead of the
    // snapshots made 30 and 40 days ago.
    QCOMPARE(NewestHealthyBackup(m_folder)->path,
             m_folder + QLatin1Char('/') + FullCopyFileName(May1.addDays(-20)));
}

void tst_Backups::aNamedFileReadsBackInTheShell_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << QStringLiteral("/home/ann/.local/share/orisande/backups/x.mdb");
    // Unquoted, this path would reach printf as two arguments and come back as
    // "/home/ann/MyBooks/x.mdb".
    QTest::newRow("a blank") << QStringLiteral("/home/ann/My Books/x.mdb");
    // An apostrophe would end a quotation in apostrophes, and a dollar would be replaced by a
    // variable's value inside double quotes.
    QTest::newRow("an apostrophe and a dollar") << QStringLiteral("/home/ann/Ann's $HOME/x.mdb");
    QTest::newRow("a letter beyond ASCII") << QStringLiteral("/home/zoë/x.mdb");
}

void tst_Backups::aNamedFileReadsBackInTheShell()
{
    QFETCH(QString, path);
    // The reader pastes the command into a shell: the shell must read back the name.
    QProcess shell;
    // printf %s writes its argument with no line end after it, so the output can be compared with
    // the path as it is.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("printf %s ") + QuotedForShell(path)});
    QVERIFY(shell.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), path);
}

// Runs without a display but with an event loop, which the copy's steps and the waits for signals
// need.
QTEST_GUILESS_MAIN(tst_Backups)
#include "tst_backups.moc"
