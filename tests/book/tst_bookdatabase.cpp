/*
 * Tests opening books, telling sound files from damaged ones and writing notes, using real files
 * in temporary folders. A typical test writes a book with a fixture helper, opens it through
 * BookDatabase, and then judges the outcome by the returned error text and by reading the file
 * again through another route. Error texts are compared in full or by their start, so a change of
 * wording in the program has to be made here too. Locks held by others come from a second SQLite
 * connection that lives in an inner block, and leaving the block frees the book. The tests share
 * no book, so they do not depend on one another's files.
 */
#include "BookFixtures.h"
#include "book/file/BookDamage.h"
#include "book/file/BookDatabase.h"
#include "book/notes/BackupFiles.h"
#include "support/BookDatabaseProbe.h"
#include "support/FoundationPermissions.h"
#include "support/RequiredCapability.h"
#include "support/TestEnvironment.h"
#include "support/WriteNote.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orisande;
using namespace orisande::test;

namespace {

// Holds the five fields whose absence the damage rows report, and creates no index beside them.
// The last test relies on that when it expects hasNoteIndex() to be false.
const QString GoodTable =
    QStringLiteral("CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, page INTEGER, roman TEXT, "
                   "body TEXT, note TEXT)");

// Both values go into one arg() call, which fills the places in a single pass. With chained calls,
// a path containing "%2" would have the reason put into the middle of it.
QString cannotOpen(const QString& path, const QString& reason)
{
    return QStringLiteral("The book \"%1\" cannot be opened: %2").arg(path, reason);
}

// Hidden files are listed too, so a leftover whose name starts with a dot would show. QDir sorts
// by name by default, which lets two listings be compared directly.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Another program's connection to the same file, holding its lock.
class OtherProgram final
{
public:
    explicit OtherProgram(const QString& path)
    {
        // Without SQLITE_OPEN_CREATE a wrong path does not become a new empty file. Opening takes
        // no lock yet; that happens with the first statement that needs one.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    // Closing the connection rolls back its open transaction and so releases the lock. Tests
    // depend on this: the end of the block around an OtherProgram is the moment the book becomes
    // free.
    ~OtherProgram() { sqlite3_close(m_db); }
    // A copy would hold the same handle and close it a second time.
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    bool exec(const char* sql)
    {
        // No error text is requested, so there is none to free. The lock tests pass BEGIN
        // EXCLUSIVE because a plain BEGIN would take no lock until a later statement.
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace

class tst_BookDatabase final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this once before the first test function, when QTEST_MAIN has already created the
    // application object.
    void initTestCase() { PrepareTestEnvironment(); }

    void opensABookReadWrite();
    void findsFieldsRegardlessOfCase();
    // QTest pairs a function with its table by the suffix _data, and runs the function once per
    // row. Renaming one of the two without the other breaks the link.
    void refusesDamagedFiles_data();
    void refusesDamagedFiles();
    void refusesAMissingFile();
    void refusesANamedPipeAtOnce();
    void namesWhatStopsARead_data();
    void namesWhatStopsARead();
    void quickCheckTellsDamageFromSoundness();
    void opensReadOnly();
    void opensAWriteProtectedFileReadOnly();
    void aFolderThatCannotBeWrittenIsNamed();
    void reportsABookInUse();
    void writeNoteCommitsAtOnce();
    void writeNoteKeepsEveryCharacter();
    void writeNoteOfAnEmptyTextStoresNull();
    void writeNoteToAMissingRowFails();
    void writeNoteWhileTheBookIsInUse();
    void aBookMadeElsewhereIsWaitedForWithTheHourglass();
};

void tst_BookDatabase::opensABookReadWrite()
{
    // Declared first, so it is destroyed last: the database is closed before the folder and the
    // book in it are removed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    // The writing helpers return an error text that is empty on success. Comparing it with
    // QString() rather than testing a flag prints the reason when a fixture fails.
    QCOMPARE(WriteBook(path, RowsOnPages({3, 4})), QString());
    const BookOpenResult opened = BookDatabase::open(path);
    QVERIFY2(opened.database, qPrintable(opened.error));
    QCOMPARE(opened.error, QString());
    QCOMPARE(opened.database->path(), path);
    QVERIFY(BookDatabaseProbe::handle(*opened.database));
    QVERIFY(!opened.database->isReadOnly());
}

// SQLite ignores case in table and field names, so the program's own check of the fields must do
// the same. Writing a note and reading it back shows that the later UPDATE copes with the other
// spelling as well.
void tst_BookDatabase::findsFieldsRegardlessOfCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("upper.mdb"));
    QCOMPARE(WriteRawDatabase(
                 path, {QStringLiteral("CREATE TABLE TBLMAIN (id INTEGER PRIMARY KEY, "
                                       "Page INTEGER, ROMAN TEXT, Body TEXT, NOTE TEXT)"),
                        QStringLiteral("INSERT INTO TBLMAIN VALUES (1, 3, 'I', 'x', NULL)")}),
             QString());
    const BookOpenResult opened = BookDatabase::open(path);
    QVERIFY2(opened.database, qPrintable(opened.error));
    QCOMPARE(WriteNote(*opened.database, 1, QStringLiteral("kept")), QString());
    QCOMPARE(ColumnInFile(path, QStringLiteral("NOTE")), QVariantList({QStringLiteral("kept")}));
}

// Rows come in two kinds. Those with an empty sql list have their content written byte for byte;
// the others have a real database built from the statements, and their content is ignored.
void tst_BookDatabase::refusesDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("content"); // written as is, unless empty and sql given
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("reason");

    // The text has 15 characters and the zero byte makes 16. The length is given because a
    // QByteArray made from the bare literal would stop before that zero.
    const QByteArray header("SQLite format 3\0", 16);
    QTest::newRow("a text file") << QByteArray("ID;page;roman;body;note\r\n1;3;I;x;\r\n")
                                 << QStringList() << "it is not an SQLite database.";
    // SQLite itself accepts a file of no bytes as a new, empty database. The expected reason is
    // therefore not the one about a missing table.
    QTest::newRow("an empty file")
        << QByteArray() << QStringList() << "it is not an SQLite database.";
    QTest::newRow("a header cut short")
        << header.left(10) << QStringList() << "it is not an SQLite database.";
    // The length, 4 + 15 + 1 = 20 bytes, must be given because the data begins with a zero byte.
    // The file is named .mdb like the good books, so its content has to decide.
    QTest::newRow("a Jet file") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20)
                                << QStringList() << "it is not an SQLite database.";
    // 16 bytes of header and 4080 of filler make 4096. The header matches, so the refusal comes
    // later, and the words in brackets are SQLite's own error text.
    QTest::newRow("an SQLite header over garbage")
        << header + QByteArray(4080, '\x7f') << QStringList()
        << "the file is damaged (file is not a database).";
    QTest::newRow("no tblMain") << QByteArray()
                                << QStringList{QStringLiteral("CREATE TABLE other (ID INTEGER)")}
                                << "it has no table tblMain.";
    // The view offers all five fields and could be queried like the table, so only the kind of the
    // object tells them apart.
    QTest::newRow("tblMain only as a view")
        << QByteArray()
        << QStringList{QStringLiteral("CREATE TABLE t (ID, page, roman, body, note)"),
                       QStringLiteral("CREATE VIEW tblMain AS SELECT * FROM t")}
        << "it has no table tblMain.";
    QTest::newRow("no note field")
        << QByteArray()
        << QStringList{QStringLiteral("CREATE TABLE tblMain (ID, page, roman, body)")}
        << "the table tblMain has no field note.";
    QTest::newRow("no ID field") << QByteArray()
                                 << QStringList{QStringLiteral(
                                        "CREATE TABLE tblMain (num, page, roman, body, note)")}
                                 << "the table tblMain has no field ID.";
    // The wording changes with the number of missing fields: "no field note" for one, "no fields
    // roman and note" for two, and a comma before the final pair for three. The names follow the
    // order page, roman, note.
    QTest::newRow("two fields missing")
        << QByteArray() << QStringList{QStringLiteral("CREATE TABLE tblMain (ID, page, body)")}
        << "the table tblMain has no fields roman and note.";
    QTest::newRow("three fields missing")
        << QByteArray() << QStringList{QStringLiteral("CREATE TABLE tblMain (ID, body)")}
        << "the table tblMain has no fields page, roman and note.";
    // ID is no primary key here, so SQLite accepts the repeats. Both 9 and 4 occur twice and 9 is
    // repeated first, yet the expected message names 4, the smaller one.
    QTest::newRow("an ID given twice")
        << QByteArray()
        << QStringList{QStringLiteral("CREATE TABLE tblMain (ID, page, roman, body, note)"),
                       QStringLiteral("INSERT INTO tblMain (ID) VALUES (9), (4), (9), (4), (12)")}
        << "the table tblMain holds the ID 4 more than once.";
}

void tst_BookDatabase::refusesDamagedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, sql);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    // The QFile lives only in this block, so its destructor has flushed and closed the file before
    // the bytes are read back and the book is opened.
    if (sql.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    } else {
        QCOMPARE(WriteRawDatabase(path, sql), QString());
    }
    // Taken after the fixture is complete and before the open, so a difference afterwards can only
    // come from the refused open.
    const QByteArray before = ReadFileBytes(path);
    const QStringList entriesBefore = folderEntries(dir.path());

    const BookOpenResult opened = BookDatabase::open(path);
    QVERIFY(!opened.database);
    QCOMPARE(opened.error, cannotOpen(path, reason));
    QCOMPARE(ReadFileBytes(path), before);
    QCOMPARE(QFileInfo(path).size(), qint64(before.size()));
    QCOMPARE(folderEntries(dir.path()), entriesBefore); // no journal or other file left
}

void tst_BookDatabase::refusesAMissingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    const BookOpenResult opened = BookDatabase::open(path);
    QVERIFY(!opened.database);
    QCOMPARE(opened.error,
             cannotOpen(path, QStringLiteral("the file does not exist or cannot be read.")));
    // An open that allowed SQLite to create files would leave an empty one at this path.
    QVERIFY(!QFile::exists(path));
    QVERIFY(!BookDatabase::open(dir.path()).database); // a folder is no book either
}

void tst_BookDatabase::refusesANamedPipeAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    // Mode 0600 lets the owner read and write the pipe, so the refusal is due to the kind of file
    // and not to its permissions.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Returning at all is the point: reading a pipe waits for a writer.
    const BookOpenResult opened = BookDatabase::open(path);
    QVERIFY(!opened.database);
    QCOMPARE(opened.error, cannotOpen(path, QStringLiteral("it is not a regular file.")));
}

// Only the start of each message is fixed here, with "%1" standing for the path; what follows
// depends on the cause and the advice.
void tst_BookDatabase::namesWhatStopsARead_data()
{
    QTest::addColumn<int>("resultCode");
    QTest::addColumn<QString>("start");
    QTest::newRow("locked") << SQLITE_BUSY
                            << "The book \"%1\" is in use by another program and cannot be read.";
    QTest::newRow("damaged") << SQLITE_CORRUPT << "The book \"%1\" is damaged: ";
    QTest::newRow("anything else") << SQLITE_IOERR << "The book \"%1\" cannot be read: ";
}

void tst_BookDatabase::namesWhatStopsARead()
{
    QFETCH(int, resultCode);
    QFETCH(QString, start);
    QTemporaryDir dir;
    const auto book = OpenFixture(dir, QStringLiteral("Veldrona.mdb"), RowsOnPages({3}));
    QVERIFY(book);
    // The test never makes this backups folder, so the advice has no healthy backup to offer and
    // says so.
    book->setRestoreAdvice(NewestHealthyBackupAdviceIn(dir.filePath(QStringLiteral("backups"))));
    // The result code is handed in directly, so the messages can be checked on a sound book
    // without provoking a real lock, damage or read error.
    const QString text = book->readFailure(resultCode);
    QVERIFY2(text.startsWith(start.arg(book->path())), qPrintable(text));
    // Compares two truth values: the advice must appear for SQLITE_CORRUPT and must be absent for
    // the other two codes, where restoring a backup would not help.
    QCOMPARE(text.contains(QStringLiteral("There is no healthy backup of it in")),
             resultCode == SQLITE_CORRUPT);
}

void tst_BookDatabase::quickCheckTellsDamageFromSoundness()
{
    QTemporaryDir dir;
    // Forty rows, each with a body of 13 * 40 = 520 characters, give 20800 characters of text.
    // That is more than five pages of 4096 bytes, so the spot overwritten below lies inside the
    // file.
    QVector<BookRow> rows = RowsOnPages(QList<int>(40, 3));
    for (BookRow& row : rows)
        row.body = QStringLiteral("A long body. ").repeated(40);
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, rows), QString());
    // An empty optional means that no damage was found. The check is made once by path and once on
    // the handle of an open book.
    QCOMPARE(BookDamage(path), std::optional<QString>());
    {
        // The block closes the book before its file is overwritten, so no connection is holding
        // pages of it in memory.
        const auto book = BookDatabase::open(path).database;
        QVERIFY(book);
        QCOMPARE(BookDamage(BookDatabaseProbe::handle(*book)), std::optional<QString>());
    }
    QFile file(path);
    // SQLite numbers pages from 1, so offset 4096 * 3 = 12288 is the start of page 4, the page the
    // message must name. A b-tree page keeps its header there, and 64 bytes of 0xff spoil it.
    QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(4096 * 3));
    QCOMPARE(file.write(QByteArray(64, '\xff')), qint64(64));
    // Flushes the bytes to the file; the check below reads it through another handle.
    file.close();
    const std::optional<QString> damage = BookDamage(path);
    QVERIFY(damage);
    QVERIFY2(damage->contains(QStringLiteral("Page 4")), qPrintable(*damage));
}

void tst_BookDatabase::opensReadOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, RowsOnPages({3, 4})), QString());
    const QByteArray before = ReadFileBytes(path);
    // The file's permissions still allow writing, so the refusal of the note below follows from
    // the requested mode alone.
    const BookOpenResult opened = BookDatabase::open(path, BookOpenMode::ReadOnly);
    QVERIFY2(opened.database, qPrintable(opened.error));
    QVERIFY(opened.database->isReadOnly());
    QCOMPARE(
        WriteNote(*opened.database, 1, QStringLiteral("lost")),
        QStringLiteral("The note could not be saved: the book \"%1\" is read-only.").arg(path));
    QCOMPARE(ReadFileBytes(path), before);
}

void tst_BookDatabase::opensAWriteProtectedFileReadOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, RowsOnPages({3})), QString());
    // Removes the write bits only after the book has been written. The open below asks for no
    // special mode and must fall back to read-only by itself.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther));
    QVERIFY(test::EnforcedFilePermissions::AllowOthersIn(dir.path()));
    const QByteArray before = ReadFileBytes(path);
    {
        // Root passes over permission bits, so without this the file would open for writing and
        // the test would prove nothing. It is declared before the opened book, which is therefore
        // closed while the bits are still enforced.
        const test::EnforcedFilePermissions enforced;
        ORISANDE_REQUIRE_CAPABILITY(
            enforced.active(),
            "running as root without CAP_SETUID: permission bits cannot be enforced");
        const BookOpenResult opened = BookDatabase::open(path);
        QVERIFY2(opened.database, qPrintable(opened.error));
        QVERIFY(opened.database->isReadOnly());
        QVERIFY(!WriteNote(*opened.database, 1, QStringLiteral("x")).isEmpty());
    }
    QCOMPARE(ReadFileBytes(path), before);
}

void tst_BookDatabase::aFolderThatCannotBeWrittenIsNamed()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/Veldrona.mdb");
    QCOMPARE(WriteBook(path, RowsOnPages({3})), QString());
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto enter = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const auto write = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // The file may be written but its folder may not take new entries. SQLite can open the book,
    // and fails only when a write needs a journal beside it. The book has to exist before the
    // folder is closed, since creating it needs a writable folder.
    QVERIFY(QFile::setPermissions(path, everyone | write));
    QVERIFY(QFile::setPermissions(folder, everyone | enter));
    QVERIFY(test::EnforcedFilePermissions::AllowOthersIn(dir.path()));
    // Gives the folder its write bits back on every way out, including a failed check or a skip.
    // It is declared after the temporary folder and so runs before that is removed; otherwise the
    // book could not be deleted.
    const auto reopen =
        qScopeGuard([&] { QFile::setPermissions(folder, everyone | enter | write); });
    // Kept outside the block so that the text can be compared after the enforcement has ended.
    QString error;
    {
        const test::EnforcedFilePermissions enforced;
        if (!enforced.active())
            QSKIP("running as root without CAP_SETUID: permission bits cannot be enforced");
        const BookOpenResult opened = BookDatabase::open(path);
        QVERIFY2(opened.database, qPrintable(opened.error));
        error = WriteNote(*opened.database, 1, QStringLiteral("x"));
    }
    // The file itself could be written: the message names the folder.
    QCOMPARE(error, QStringLiteral("The note could not be saved: the folder \"%1\" of the book "
                                   "cannot be written (it must take the book's journal while a "
                                   "note is written).")
                        .arg(folder));
}

void tst_BookDatabase::reportsABookInUse()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, RowsOnPages({3})), QString());
    {
        OtherProgram other(path);
        // With a rollback journal an exclusive lock shuts out readers as well as writers, so the
        // open cannot read the tables and must report the lock instead of damage.
        QVERIFY(other.exec("BEGIN EXCLUSIVE"));
        const BookOpenResult opened = BookDatabase::open(path);
        QVERIFY(!opened.database);
        QCOMPARE(opened.error, QStringLiteral("The book \"%1\" is in use by another program and "
                                              "cannot be read. Close that program and try again.")
                                   .arg(path));
    }
    QVERIFY(BookDatabase::open(path).database); // free again
}

void tst_BookDatabase::writeNoteCommitsAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, RowsOnPages({3, 4, 5})), QString());
    const auto book = BookDatabase::open(path).database;
    QVERIFY(book);
    QCOMPARE(WriteNote(*book, 2, QStringLiteral("a note")), QString());
    // Another connection sees it while the book is still open: it is committed.
    QCOMPARE(ColumnInFile(path, QStringLiteral("note")),
             QVariantList({QVariant(), QStringLiteral("a note"), QVariant()}));
    // In SQLite's default journal mode the journal is deleted at commit, so one still present
    // would point to an unfinished transaction.
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    QCOMPARE(sqlite3_get_autocommit(BookDatabaseProbe::handle(*book)),
             1); // no transaction left open
}

void tst_BookDatabase::writeNoteKeepsEveryCharacter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, RowsOnPages({3})), QString());
    // Quotes of both kinds and a semicolon would upset an SQL statement into which the text was
    // pasted. The line break, the accented letters and signs, and the wildcards % and _ must also
    // come back unchanged.
    const QString note =
        QStringLiteral("It's \"here\";\r\nÁdám – 100% _done_ € DROP TABLE tblMain");
    {
        // The book is closed before the column is read, so the comparison sees what remains in the
        // file.
        const auto book = BookDatabase::open(path).database;
        QVERIFY(book);
        QCOMPARE(WriteNote(*book, 1, note), QString());
    }
    QCOMPARE(ColumnInFile(path, QStringLiteral("note")), QVariantList({note}));
}

void tst_BookDatabase::writeNoteOfAnEmptyTextStoresNull()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QVector<BookRow> rows = RowsOnPages({3});
    // The row starts with a note, so the null read at the end shows that the old text was replaced
    // and not that nothing happened.
    rows[0].note = QStringLiteral("old");
    QCOMPARE(WriteBook(path, rows), QString());
    const auto book = BookDatabase::open(path).database;
    QVERIFY(book);
    QCOMPARE(WriteNote(*book, 1, QString()), QString());
    QCOMPARE(ColumnInFile(path, QStringLiteral("note")), QVariantList({QVariant()}));
}

// To SQLite an UPDATE that matches no row is a success, so the missing row must be detected
// separately. The book has one row and the note is meant for ID 7. The failure must also leave no
// transaction open and the existing row untouched.
void tst_BookDatabase::writeNoteToAMissingRowFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, RowsOnPages({3})), QString());
    const auto book = BookDatabase::open(path).database;
    QVERIFY(book);
    QCOMPARE(
        WriteNote(*book, 7, QStringLiteral("x")),
        QStringLiteral("The note could not be saved: the book \"%1\" has no section 7.").arg(path));
    QCOMPARE(sqlite3_get_autocommit(BookDatabaseProbe::handle(*book)), 1);
    QCOMPARE(ColumnInFile(path, QStringLiteral("note")), QVariantList({QVariant()}));
}

void tst_BookDatabase::writeNoteWhileTheBookIsInUse()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, RowsOnPages({3})), QString());
    // Opened before the other connection takes its lock, because the open itself would be refused
    // afterwards.
    const auto book = BookDatabase::open(path).database;
    QVERIFY(book);
    {
        OtherProgram other(path);
        QVERIFY(other.exec("BEGIN EXCLUSIVE"));
        QCOMPARE(WriteNote(*book, 1, QStringLiteral("waiting")),
                 QStringLiteral("The note could not be saved: the book \"%1\" is in use by "
                                "another program.")
                     .arg(path));
        // Checked while the lock is still held: the failed attempt must not leave the connection
        // inside a transaction, or the second write on the same book could not start cleanly.
        QCOMPARE(sqlite3_get_autocommit(BookDatabaseProbe::handle(*book)), 1);
    }
    QCOMPARE(WriteNote(*book, 1, QStringLiteral("later")), QString());
    QCOMPARE(ColumnInFile(path, QStringLiteral("note")), QVariantList({QStringLiteral("later")}));
}

// Such a book is read as it is, without the program's indexes; the wait for a
// lock is the program's own, with the hourglass, like any other book's.
void tst_BookDatabase::aBookMadeElsewhereIsWaitedForWithTheHourglass()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteRawDatabase(path, {GoodTable, QStringLiteral("INSERT INTO tblMain VALUES "
                                                               "(1, 3, 'I', 'x', NULL)")}),
             QString());
    const auto book = BookDatabase::open(path).database;
    QVERIFY(book);
    // Opening must not add the index to a book that came without it.
    QVERIFY(!book->hasNoteIndex());
    // overrideCursor() returns null when no override is set. QTRY_VERIFY keeps handling events
    // while it waits, which a plain check would not do.
    QTRY_VERIFY(!QGuiApplication::overrideCursor()); // none left by an earlier wait
    {
        OtherProgram other(path);
        QVERIFY(other.exec("BEGIN EXCLUSIVE"));
        QVERIFY(!WriteNote(*book, 1, QStringLiteral("waiting")).isEmpty());
        // Read straight after the failed write, with no events handled in between: the hourglass
        // is still showing when WriteNote returns. The pointer is tested before its shape is read.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        QVERIFY(cursor && cursor->shape() == Qt::WaitCursor);
    }
    // The hourglass goes away only some time after the wait, so the check is repeated while events
    // are handled.
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(WriteNote(*book, 1, QStringLiteral("later")), QString());
}

// A GUI application, so that the hourglass can be seen.
QTEST_MAIN(tst_BookDatabase)
#include "tst_bookdatabase.moc"
