#include "BookFixtures.h"
#include "book/file/BookDatabase.h"
#include "book/notes/BookBackup.h"
#include "support/BookDatabaseProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTest>
#include <sqlite3.h>

using namespace orisande;
using namespace orisande::test;

namespace {

QVector<BookRow> NotedRows()
{
    QVector<BookRow> rows = RowsOnPages({3, 4, 5});
    rows[0].note = QStringLiteral("before today");
    return rows;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class tst_Backups final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();

    void copiesTheBookThroughTheBackupApi();
    void keepsTheNewestFourteen();
    void theDaysFirstNoteWriteMakesTheDaysCopy();
    void aFailedBackupIsReportedOnceAndNeverStopsTheNote();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BookDatabase> m_book;
    QString m_folder;
};

void tst_Backups::init()
{
    m_book.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_book = OpenFixture(*m_dir, QStringLiteral("Veldrona.mdb"), NotedRows());
    QVERIFY(m_book);
    m_folder = m_dir->filePath(QStringLiteral("data/backups"));
}

void tst_Backups::copiesTheBookThroughTheBackupApi()
{
    // A copy cut short by a kill is left as a .part file: it is never taken for one.
    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(WriteFileBytes(m_folder + QStringLiteral("/Veldrona-2024-03-01.mdb.part"), "cut"));
    const BackupOutcome outcome = BackUpBook(*m_book, m_folder, QDate(2024, 3, 9));
    QCOMPARE(outcome.error, QString());
    QCOMPARE(filesIn(m_folder), QStringList{QStringLiteral("Veldrona-2024-03-09.mdb")});
    const QString copy = m_folder + QStringLiteral("/Veldrona-2024-03-09.mdb");
    for (const QString& column :
         {QStringLiteral("ID"), QStringLiteral("page"), QStringLiteral("roman"),
          QStringLiteral("body"), QStringLiteral("note")})
        QCOMPARE(ColumnInFile(copy, column), ColumnInFile(m_book->path(), column));
    // The copy is a book the program opens.
    QVERIFY(BookDatabase::open(copy).database);
}

void tst_Backups::keepsTheNewestFourteen()
{
    QVERIFY(QDir().mkpath(m_folder));
    QStringList expected;
    for (int day = 1; day <= 16; ++day) {
        const QString name = BackupFileName(QDate(2024, 1, day));
        QVERIFY(WriteFileBytes(m_folder + QLatin1Char('/') + name, "old"));
        if (day > 3)
            expected << name;
    }
    // Files of the reader's own are left alone.
    QVERIFY(WriteFileBytes(m_folder + QStringLiteral("/Veldrona-mine.mdb"), "mine"));
    QVERIFY(WriteFileBytes(m_folder + QStringLiteral("/notes.txt"), "mine"));
    QCOMPARE(BackUpBook(*m_book, m_folder, QDate(2024, 2, 1)).error, QString());
    expected << QStringLiteral("Veldrona-2024-02-01.mdb");
    QCOMPARE(BackupFiles(m_folder), expected);
    QCOMPARE(BackupFiles(m_folder).size(), KeptBackups);
    QVERIFY(QFile::exists(m_folder + QStringLiteral("/Veldrona-mine.mdb")));
    QVERIFY(QFile::exists(m_folder + QStringLiteral("/notes.txt")));
}

void tst_Backups::theDaysFirstNoteWriteMakesTheDaysCopy()
{
    QDate today(2024, 5, 1);
    DailyBackup daily(*m_book, m_folder, [&] { return today; });
    m_book->setBeforeNoteWrite([&] { QCOMPARE(daily.beforeNoteWrite(), QString()); });
    const QString first = m_folder + QStringLiteral("/Veldrona-2024-05-01.mdb");

    QCOMPARE(m_book->writeNote(1, QStringLiteral("first of the day")), QString());
    // The copy holds the book as it was before the day's first note.
    QCOMPARE(ColumnInFile(first, QStringLiteral("note")),
             QVariantList({QStringLiteral("before today"), QVariant(), QVariant()}));
    QCOMPARE(m_book->writeNote(2, QStringLiteral("second of the day")), QString());
    QCOMPARE(ColumnInFile(first, QStringLiteral("note")).at(1), QVariant());
    QCOMPARE(filesIn(m_folder), QStringList{QStringLiteral("Veldrona-2024-05-01.mdb")});

    today = today.addDays(1);
    QCOMPARE(m_book->writeNote(3, QStringLiteral("next day")), QString());
    QCOMPARE(
        ColumnInFile(m_folder + QStringLiteral("/Veldrona-2024-05-02.mdb"), QStringLiteral("note")),
        QVariantList(
            {QStringLiteral("first of the day"), QStringLiteral("second of the day"), QVariant()}));

    // A later run on the same day keeps the day's copy it finds.
    DailyBackup laterRun(*m_book, m_folder, [&] { return today; });
    const QByteArray before = ReadFileBytes(m_folder + QStringLiteral("/Veldrona-2024-05-02.mdb"));
    QCOMPARE(laterRun.beforeNoteWrite(), QString());
    QCOMPARE(ReadFileBytes(m_folder + QStringLiteral("/Veldrona-2024-05-02.mdb")), before);
}

void tst_Backups::aFailedBackupIsReportedOnceAndNeverStopsTheNote()
{
    // Where the backup folder would go lies a file.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("data"))));
    QVERIFY(WriteFileBytes(m_folder, "in the way"));
    DailyBackup daily(*m_book, m_folder, [] { return QDate(2024, 5, 1); });
    QStringList reported;
    m_book->setBeforeNoteWrite([&] {
        const QString error = daily.beforeNoteWrite();
        if (!error.isEmpty())
            reported << error;
    });
    QCOMPARE(m_book->writeNote(1, QStringLiteral("kept anyway")), QString());
    QCOMPARE(m_book->writeNote(2, QStringLiteral("and again")), QString());
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported[0], QStringLiteral("Today's backup of your book could not be made in "
                                         "\"%1\": the folder \"%1\" cannot be made.")
                              .arg(m_folder));
    QCOMPARE(
        ColumnInFile(m_book->path(), QStringLiteral("note")),
        QVariantList({QStringLiteral("kept anyway"), QStringLiteral("and again"), QVariant()}));
    QCOMPARE(sqlite3_get_autocommit(BookDatabaseProbe::handle(*m_book)), 1);

    // Once the way is clear, the next write makes the copy.
    QVERIFY(QFile::remove(m_folder));
    QCOMPARE(m_book->writeNote(3, QStringLiteral("third")), QString());
    QCOMPARE(BackupFiles(m_folder), QStringList{QStringLiteral("Veldrona-2024-05-01.mdb")});
    QCOMPARE(reported.size(), 1);
}

QTEST_GUILESS_MAIN(tst_Backups)
#include "tst_backups.moc"
