/*
 * Checks how PrepareBook turns a chosen path into an open book: by importing a Jet file, by
 * copying a book to the reader's place, or by opening it where it lies. The tests build their
 * input below three temporary folders, call PrepareBook, often with the path ChooseDatabaseName
 * picks from those folders, and then examine both the returned PreparedBook and the files on disk.
 * Several prepare the book twice, because the second start must find what the first one made and
 * leave it in place. SHA-256 digests taken before and after show whether a source file was
 * touched.
 */
#include "JetFixtures.h"
#include "book/file/BookPreparation.h"
#include "book/file/JetImport.h"
#include "book/records/RecordSet.h"
#include "book/reference/SampleBook.h"
#include "support/FileContents.h"
#include "support/FoundationPermissions.h"
#include "support/RequiredCapability.h"
#include "support/SmallFixtureRows.h"
#include "support/TestEnvironment.h"
#include "support/WriteNote.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using orisande::test::FileSha256;
using orisande::test::WriteFileBytes;

using namespace orisande;
using namespace orisande::test;

// Lets a JetVersion travel through a QTest data column, which stores its values as QVariant. The
// macro has to stand outside any namespace and before the first addColumn or QFETCH with the type.
Q_DECLARE_METATYPE(orisande::test::JetVersion)

namespace {

// Makes the parent folder first, so a test can put a file into a book folder that does not exist
// yet.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteFileBytes(path, bytes);
}

// Every file below folder, relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show.
    // Folders themselves are not, so an empty folder adds nothing to the list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // QDirIterator promises no order; sorting lets the lists be compared directly.
    files.sort();
    return files;
}

// The rows of the whole book, walked through a record set in book order.
QVector<BookRow> rowsThroughRecordSet(BookDatabase& database)
{
    QVector<BookRow> rows;
    RecordSet records(database);
    // A failed refresh gives an empty list, which the callers then compare with the rows they
    // expect.
    if (!records.Refresh())
        return rows;
    // The field names are spelt in mixed case on purpose of the check: "id" here and "ID" in the
    // tests must reach the same field.
    for (records.MoveFirst(); !records.EOF(); records.MoveNext())
        rows.append({records.field(QStringLiteral("id")).toLongLong(),
                     records.field(QStringLiteral("PAGE")), records.field(QStringLiteral("Roman")),
                     records.field(QStringLiteral("body")), records.field(QStringLiteral("note"))});
    return rows;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name. No test builds on another, because init() gives
// each run new folders.
class BookPreparationTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();

    void importsDeliveredBookAndOpensItNextTime();
    void renamesJetFileAtTheReadersPlace();
    void unreadableJetFileLeavesNothing_data();
    void unreadableJetFileLeavesNothing();
    void copiesBookFromPlaceWithoutWriteAccess_data();
    void copiesBookFromPlaceWithoutWriteAccess();
    void decidesWriteAccessFromFileAndFolder();
    void opensWritableBookWhereItIs();
    void otherFilesGetTheBooksOpenError();
    void failedCopyLeavesNothing();
    void importedBookWorksLikeTheSampleBook_data();
    void importedBookWorksLikeTheSampleBook();

private:
    // Where imports and copies must end up. The file lists in the tests expect it at
    // Veldrona/Veldrona.mdb inside the user data folder.
    QString readerBook() const { return ReaderBookPath(m_folders); }
    QString installedBook() const
    {
        return m_folders.appDataFolder + QStringLiteral("/Veldrona/Veldrona.mdb");
    }

    // Owns all files of the running test. Replacing the pointer in init() destroys the previous
    // QTemporaryDir and with it that test's files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Paths inside m_dir, valid until the next init().
    DatabaseFolders m_folders;
};

// Runs before each test function and, for a data-driven one, before each row. The three folders
// start out empty, so ChooseDatabaseName can find just what the test itself puts there.
void BookPreparationTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folders.userDataFolder = m_dir->filePath(QStringLiteral("user"));
    m_folders.appDataFolder = m_dir->filePath(QStringLiteral("app"));
    m_folders.workingDirectory = m_dir->filePath(QStringLiteral("work"));
    for (const QString& folder :
         {m_folders.userDataFolder, m_folders.appDataFolder, m_folders.workingDirectory})
        QVERIFY(QDir().mkpath(folder));
}

void BookPreparationTest::importsDeliveredBookAndOpensItNextTime()
{
    const QVector<BookRow> rows = JetFixtureRows();
    QVERIFY(QDir().mkpath(QFileInfo(installedBook()).absolutePath()));
    // The fixture writers return an error text, so an empty string means success and a failure
    // prints its reason.
    QCOMPARE(WriteJetFile(installedBook(), JetVersion::Jet4, {BookJetTable(rows)}), QString());
    const QByteArray delivered = FileSha256(installedBook());
    // The reader has no book yet, so the choice falls on the installed one.
    QCOMPARE(ChooseDatabaseName(m_folders), installedBook());

    PreparedBook first = PrepareBook(ChooseDatabaseName(m_folders), m_folders);
    QCOMPARE(first.error, QString());
    QVERIFY(first.database);
    QVERIFY(first.imported);
    QVERIFY(!first.copied);
    // Nothing was renamed: the Jet file lay in the installed place, not where the new book had to
    // go.
    QCOMPARE(first.originalPath, QString());
    QCOMPARE(first.database->path(), readerBook());
    QCOMPARE(FileMode(readerBook()), 0600);
    QCOMPARE(FileMode(QFileInfo(readerBook()).absolutePath()), 0700);
    QVERIFY(!first.database->isReadOnly());
    QVERIFY(!QGuiApplication::overrideCursor()); // the busy pointer has gone again
    const QString difference =
        RowDifference(ImportedRows(rows), rowsThroughRecordSet(*first.database));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Marks the imported book. If the second start imported again, this note would be gone.
    QCOMPARE(WriteNote(*first.database, 2, QStringLiteral("Written after the import.")), QString());
    // Closes the database before the digests are taken and before the next start opens the same
    // file.
    first.database.reset();
    QCOMPARE(FileSha256(installedBook()), delivered);

    // The next start finds the reader's own book first and only opens it.
    QCOMPARE(ChooseDatabaseName(m_folders), readerBook());
    const QByteArray imported = FileSha256(readerBook());
    PreparedBook second = PrepareBook(ChooseDatabaseName(m_folders), m_folders);
    QCOMPARE(second.error, QString());
    QVERIFY(second.database);
    QVERIFY(!second.imported);
    QVERIFY(!second.copied);
    QCOMPARE(second.database->path(), readerBook());
    RecordSet records(*second.database);
    QVERIFY(records.Refresh());
    QVERIFY(records.FindFirst(QStringLiteral("ID = 2")));
    QCOMPARE(records.field(QStringLiteral("note")).toString(),
             QStringLiteral("Written after the import."));
    second.database.reset();
    // Opening and reading an imported book must not change a byte of it.
    QCOMPARE(FileSha256(readerBook()), imported);
    // One file in all: no journal, no half-made import and no renamed original may remain.
    QCOMPARE(filesBelow(m_folders.userDataFolder),
             QStringList{QStringLiteral("Veldrona/Veldrona.mdb")});
}

// Here the Jet file already occupies the path the imported book needs. It must step aside under
// the name Veldrona.original.mdb, and the new SQLite book takes over its old name.
void BookPreparationTest::renamesJetFileAtTheReadersPlace()
{
    const QVector<BookRow> rows = JetFixtureRows();
    QVERIFY(QDir().mkpath(QFileInfo(readerBook()).absolutePath()));
    QCOMPARE(WriteJetFile(readerBook(), JetVersion::Jet3, {BookJetTable(rows)}), QString());
    // Sets the mode outright, so that the later check for 0644 does not depend on the umask of the
    // test run.
    QCOMPARE(::chmod(QFile::encodeName(readerBook()).constData(), 0644), 0);
    const QByteArray delivered = FileSha256(readerBook());
    const QString original =
        m_folders.userDataFolder + QStringLiteral("/Veldrona/Veldrona.original.mdb");

    PreparedBook book = PrepareBook(ChooseDatabaseName(m_folders), m_folders);
    QCOMPARE(book.error, QString());
    QVERIFY(book.imported);
    QCOMPARE(book.originalPath, original);
    QCOMPARE(book.database->path(), readerBook());
    // The same digest under the new name shows that the delivered file was moved whole, not
    // rewritten.
    QCOMPARE(FileSha256(original), delivered);
    // The delivered file keeps its mode; the book with the notes is private.
    QCOMPARE(FileMode(original), 0644);
    QCOMPARE(FileMode(readerBook()), 0600);
    QCOMPARE(DetectBookFileKind(readerBook()), BookFileKind::Sqlite);
    const QString difference =
        RowDifference(ImportedRows(rows), rowsThroughRecordSet(*book.database));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    book.database.reset();

    // The path now leads to the SQLite book, so the second start neither imports nor renames, and
    // the original beside it is left alone.
    PreparedBook again = PrepareBook(ChooseDatabaseName(m_folders), m_folders);
    QCOMPARE(again.error, QString());
    QVERIFY(!again.imported);
    QCOMPARE(again.originalPath, QString());
    again.database.reset();
    QCOMPARE(filesBelow(m_folders.userDataFolder),
             QStringList({QStringLiteral("Veldrona/Veldrona.mdb"),
                          QStringLiteral("Veldrona/Veldrona.original.mdb")}));
}

// Four kinds of bad file, each tried in both places, make eight rows. The place is a flag and not
// a path because Qt Test calls this function before init() has made the folders for the row.
void BookPreparationTest::unreadableJetFileLeavesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("atReadersPlace");

    const JetTable book = BookJetTable(JetFixtureRows());
    const QByteArray good = JetWriter(JetVersion::Jet4).build({book});
    JetTable other = book;
    other.name = QStringLiteral("Sections");
    JetTable noBody = book;
    // Counting from zero, column 3 is body. The same position has to go from each row as well, or
    // the remaining values would no longer line up with their columns.
    noBody.columns.remove(3);
    for (QVariantList& values : noBody.rows)
        values.remove(3);
    for (const bool atReader : {false, true}) {
        const char* const place = atReader ? " at the reader's place" : " installed";
        // Jet 4 pages are 4096 bytes long. Taking off three pages and another 100 bytes leaves a
        // last page of 3996 bytes, so the length alone gives the damage away.
        QTest::addRow("damaged%s", place)
            << good.left(good.size() - 4096 * 3 - 100)
            << QStringLiteral("it is damaged (it ends in the middle of a page).") << atReader;
        // Ten whole pages, 40960 bytes, end on a page boundary. The length raises no complaint,
        // and the loss is noticed when the text of section 3 is read.
        QTest::addRow("cut short%s", place)
            << good.left(4096 * 10)
            << QStringLiteral("it is damaged (the text of section 3 is cut short).") << atReader;
        QTest::addRow("no tblMain%s", place)
            << JetWriter(JetVersion::Jet4).build({other})
            << QStringLiteral("it has no table tblMain.") << atReader;
        QTest::addRow("no body%s", place)
            << JetWriter(JetVersion::Jet3).build({noBody})
            << QStringLiteral("its table tblMain lacks the field body.") << atReader;
    }
}

void BookPreparationTest::unreadableJetFileLeavesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QFETCH(bool, atReadersPlace);
    const QString jet = atReadersPlace ? readerBook() : installedBook();
    QVERIFY(writeFile(jet, bytes));
    // Empty for an installed file; at the reader's place it holds the Jet file itself. The same
    // list afterwards means that no partial book was left and that the original was not renamed.
    const QStringList filesBefore = filesBelow(m_folders.userDataFolder);

    const PreparedBook book = PrepareBook(ChooseDatabaseName(m_folders), m_folders);
    QVERIFY(!book.database);
    QCOMPARE(book.error, QStringLiteral("The book \"%1\" cannot be read: %2")
                             .arg(QDir::toNativeSeparators(jet), problem));
    QVERIFY(!book.imported);
    QCOMPARE(filesBelow(m_folders.userDataFolder), filesBefore);
    QCOMPARE(FileSha256(jet), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    // The busy pointer must also be taken back when the import fails.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The two rows reach the copy for different reasons: the installed book is copied because of its
// place, the other because the check says it cannot be written.
void BookPreparationTest::copiesBookFromPlaceWithoutWriteAccess_data()
{
    QTest::addColumn<bool>("installed"); // else a book in the working folder
    QTest::newRow("the installed book, though it can be written") << true;
    QTest::newRow("a book the reader cannot write to") << false;
}

void BookPreparationTest::copiesBookFromPlaceWithoutWriteAccess()
{
    QFETCH(bool, installed);
    const QString place =
        installed ? installedBook() : m_folders.workingDirectory + QStringLiteral("/Veldrona.mdb");
    QVERIFY(QDir().mkpath(QFileInfo(place).absolutePath()));
    QCOMPARE(WriteBook(place, SmallFixtureRows()), QString());
    const QByteArray installedBytes = FileSha256(place);
    QStringList asked;
    // Stands in for the real permission check and records the paths it is asked about. It answers
    // true in the installed row, so a copy made there cannot come from its answer.
    const WritableCheck installedIsClosed = [&](const QString& path) {
        asked.append(path);
        return installed;
    };
    PreparedBook book = PrepareBook(ChooseDatabaseName(m_folders), m_folders, installedIsClosed);
    QCOMPARE(book.error, QString());
    QVERIFY(book.copied);
    QVERIFY(!book.imported);
    // The installed book is copied without a question, while the book in the working folder is
    // asked about exactly once.
    QCOMPARE(asked, installed ? QStringList() : QStringList{place});
    QCOMPARE(book.database->path(), readerBook());
    // Compared before the note is written, while the copy still has to match its source byte for
    // byte.
    QCOMPARE(FileSha256(readerBook()), installedBytes);
    QCOMPARE(FileMode(readerBook()), 0600);
    QCOMPARE(WriteNote(*book.database, 5, QStringLiteral("Kept in my copy.")), QString());
    book.database.reset();
    QCOMPARE(FileSha256(place), installedBytes);

    // In the second row the check would still answer false, yet the reader's own book is opened in
    // place and not copied again.
    PreparedBook again = PrepareBook(ChooseDatabaseName(m_folders), m_folders, installedIsClosed);
    QCOMPARE(again.error, QString());
    QVERIFY(!again.copied);
    QCOMPARE(again.database->path(), readerBook());
    RecordSet records(*again.database);
    QVERIFY(records.Refresh());
    QVERIFY(records.FindFirst(QStringLiteral("note LIKE '*my copy*'")));
    QCOMPARE(records.field(QStringLiteral("ID")).toLongLong(), 5);
    again.database.reset();
    QCOMPARE(filesBelow(m_folders.userDataFolder),
             QStringList{QStringLiteral("Veldrona/Veldrona.mdb")});
}

// Tries the real check with a closed file and then with a closed folder, and last has PrepareBook
// copy a book out of a closed folder.
void BookPreparationTest::decidesWriteAccessFromFileAndFolder()
{
    {
        // A trial run that ends with this block. Root passes over permission bits, so without the
        // means to enforce them the refusals expected below would not come about.
        const EnforcedFilePermissions enforced;
        ORISANDE_REQUIRE_CAPABILITY(
            enforced.active(),
            "running as root without CAP_SETUID: permission bits cannot be enforced");
    }
    // Asked as an ordinary user, who is bound by the permission bits (root is not).
    const auto placeIsWritable = [](const QString& path) {
        // Lasts for this one question; the files are set up and restored with the test's own
        // rights.
        const EnforcedFilePermissions enforced;
        return BookPlaceIsWritable(path);
    };
    // Repeats the owner's rights for group and others, as the user who asks need not own the
    // files. Read and execute for the owner, 0500, become 0555; read and write, 0600, become 0666.
    const auto everyone = [](QFileDevice::Permissions owner) {
        QFileDevice::Permissions all = owner;
        if (owner & QFile::ReadOwner)
            all |= QFile::ReadGroup | QFile::ReadOther;
        if (owner & QFile::WriteOwner)
            all |= QFile::WriteGroup | QFile::WriteOther;
        if (owner & QFile::ExeOwner)
            all |= QFile::ExeGroup | QFile::ExeOther;
        return all;
    };
    const auto openFolder = everyone(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto closedFolder = everyone(QFile::ReadOwner | QFile::ExeOwner);
    // QTemporaryDir makes its folder for the owner alone, so another user could not even reach the
    // paths below it.
    QVERIFY(EnforcedFilePermissions::AllowOthersIn(m_dir->path()));

    const QString folder = m_dir->filePath(QStringLiteral("closed"));
    const QString book = folder + QStringLiteral("/Veldrona.mdb");
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(WriteBook(book, SmallFixtureRows()), QString());
    QVERIFY(QFile::setPermissions(folder, openFolder));
    QVERIFY(QFile::setPermissions(book, everyone(QFile::ReadOwner | QFile::WriteOwner)));
    // The starting point, with file and folder both open. Each refusal below then has a single
    // cause.
    QVERIFY(placeIsWritable(book));

    // Runs on an early return from a failed QVERIFY too. Without write permission on the folder,
    // an ordinary user could not delete the book in it, and the temporary directory would stay
    // behind.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
    });
    QVERIFY(QFile::setPermissions(book, everyone(QFile::ReadOwner)));
    QVERIFY(!placeIsWritable(book));
    // Opens the file again, so that the next refusal can come from the folder alone.
    QVERIFY(QFile::setPermissions(book, everyone(QFile::ReadOwner | QFile::WriteOwner)));
    QVERIFY(QFile::setPermissions(folder, closedFolder));
    QVERIFY(!placeIsWritable(book)); // SQLite could not make its journal there

    // With the real check, such a book is copied to the reader's place.
    const QString installed = installedBook();
    const QString installedFolder = QFileInfo(installed).absolutePath();
    QVERIFY(QDir().mkpath(installedFolder));
    QCOMPARE(WriteBook(installed, SmallFixtureRows()), QString());
    QVERIFY(QFile::setPermissions(installed, everyone(QFile::ReadOwner | QFile::WriteOwner)));
    // The ordinary user has to pass through the first folder to read the book and create the
    // reader's folder in the second.
    for (const QString& open : {m_folders.appDataFolder, m_folders.userDataFolder})
        QVERIFY(QFile::setPermissions(open, openFolder));
    QVERIFY(QFile::setPermissions(installedFolder, closedFolder));
    const auto reopen = qScopeGuard([&] {
        QFile::setPermissions(installedFolder,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    {
        const EnforcedFilePermissions enforced;
        // No check is passed, so PrepareBook uses its default one, and the whole copy is made
        // under enforced permissions.
        PreparedBook copy = PrepareBook(installed, m_folders);
        QCOMPARE(copy.error, QString());
        QVERIFY(copy.copied);
        QCOMPARE(copy.database->path(), readerBook());
        copy.database.reset();
    }
}

// A writable book that ChooseDatabaseName finds elsewhere in the user data folder is used there,
// with no second copy at the reader's place.
void BookPreparationTest::opensWritableBookWhereItIs()
{
    const QString book = m_folders.userDataFolder + QStringLiteral("/korvat/Veldrona/Veldrona.mdb");
    QVERIFY(QDir().mkpath(QFileInfo(book).absolutePath()));
    QCOMPARE(WriteBook(book, SmallFixtureRows()), QString());
    QCOMPARE(ChooseDatabaseName(m_folders), book);

    PreparedBook prepared = PrepareBook(ChooseDatabaseName(m_folders), m_folders);
    QCOMPARE(prepared.error, QString());
    QVERIFY(!prepared.copied);
    QVERIFY(!prepared.imported);
    QCOMPARE(prepared.database->path(), book);
    QVERIFY(!QFileInfo::exists(readerBook()));
}

void BookPreparationTest::otherFilesGetTheBooksOpenError()
{
    const QString text = installedBook();
    // The words of a Jet header stand at byte 0 here, while a real Jet file has them from byte 4.
    // The file must therefore not be sent to the import.
    QVERIFY(writeFile(text, "Standard Jet DB is not at the start of this file.\n"));
    const PreparedBook other = PrepareBook(text, m_folders);
    QVERIFY(!other.database);
    // Compared with what BookDatabase::open itself reports, so PrepareBook must pass that error on
    // unchanged.
    QCOMPARE(other.error, BookDatabase::open(text).error);
    QVERIFY(!other.error.isEmpty());

    const QString missing = DefaultDatabaseName(m_folders);
    const PreparedBook none = PrepareBook(missing, m_folders);
    QVERIFY(!none.database);
    QCOMPARE(none.error, BookDatabase::open(missing).error);
    // SQLite can create a missing file on opening it; neither attempt may leave one here.
    QVERIFY(filesBelow(m_folders.userDataFolder).isEmpty());
}

void BookPreparationTest::failedCopyLeavesNothing()
{
    QVERIFY(QDir().mkpath(QFileInfo(installedBook()).absolutePath()));
    QCOMPARE(WriteBook(installedBook(), SmallFixtureRows()), QString());
    // A file stands where the reader's book folder belongs.
    QVERIFY(writeFile(m_folders.userDataFolder + QStringLiteral("/Veldrona"), "in the way"));

    // The check refuses write access, and the copy then fails because no folder can be made where
    // a file has the name. The error speaks of the book to be made, not of its source.
    const PreparedBook book =
        PrepareBook(installedBook(), m_folders, [](const QString&) { return false; });
    QVERIFY(!book.database);
    QCOMPARE(book.error, QStringLiteral("The book \"%1\" cannot be made: its folder cannot be "
                                        "created.")
                             .arg(QDir::toNativeSeparators(readerBook())));
    QCOMPARE(filesBelow(m_folders.userDataFolder), QStringList{QStringLiteral("Veldrona")});
}

void BookPreparationTest::importedBookWorksLikeTheSampleBook_data()
{
    QTest::addColumn<JetVersion>("version");
    QTest::newRow("Jet 4") << JetVersion::Jet4;
    QTest::newRow("Jet 3") << JetVersion::Jet3;
}

// Read, queried and noted, the imported book answers as the sample book does.
void BookPreparationTest::importedBookWorksLikeTheSampleBook()
{
    QFETCH(JetVersion, version);
    const QVector<BookRow> rows = SampleBookRows();
    const QString sample = m_dir->filePath(QStringLiteral("sample.mdb"));
    QCOMPARE(WriteBook(sample, rows), QString());
    const QString jet = m_folders.workingDirectory + QStringLiteral("/Veldrona.mdb");
    QCOMPARE(WriteJetFile(jet, version, {BookJetTable(rows)}), QString());

    PreparedBook imported = PrepareBook(jet, m_folders);
    QCOMPARE(imported.error, QString());
    QVERIFY(imported.imported);
    BookOpenResult reference = BookDatabase::open(sample);
    QVERIFY2(reference.database, qPrintable(reference.error));

    const QVector<BookRow> read = rowsThroughRecordSet(*imported.database);
    QCOMPARE(read.size(), 165);
    // Both sides are read back through a record set, one from the import and one from the book
    // written directly, so they must agree without the ImportedRows step that the fixture rows go
    // through.
    const QString difference = RowDifference(rowsThroughRecordSet(*reference.database), read);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // Covers case, AND together with OR, numbers, a character outside ASCII and the wildcards. In
    // the last one, 'X?' takes XI or XV but not X or XII, and '[CL]*' takes whatever starts with C
    // or L.
    const QStringList criteria = {
        QStringLiteral("body LIKE '*kingfisher*'"),
        QStringLiteral("body LIKE '*LIGHT*'"),
        QStringLiteral("body LIKE '*unity*' AND body LIKE '*mercy*' OR body LIKE '*hope*'"),
        QStringLiteral("page = %1").arg(rows[49].page.toLongLong()),
        QStringLiteral("ID = 165"),
        QString::fromUtf8("body LIKE '*\xe2\x80\x9c*'"),
        QStringLiteral("roman LIKE 'X?' OR roman LIKE '[CL]*'")};
    // Both books get the same note, before the record sets are refreshed, so that their answers
    // stay comparable and the note condition has something to find.
    for (BookDatabase* database : {imported.database.get(), reference.database.get()}) {
        QVERIFY(WriteNote(*database, 77, QString::fromUtf8("Kingfisher \xe2\x80\x94 caf\xc3\xa9."))
                    .isEmpty());
    }
    RecordSet mine(*imported.database);
    RecordSet theirs(*reference.database);
    QVERIFY(mine.Refresh());
    QVERIFY(theirs.Refresh());
    // The added condition has a capital accented letter where the note has a small one. SQLite's
    // built-in LIKE ignores case for ASCII letters only, so this match needs more than that.
    for (const QString& condition :
         criteria + QStringList{QString::fromUtf8("note LIKE '*CAF\xc3\x89*'")}) {
        QVector<qint64> found[2];
        RecordSet* sets[2] = {&mine, &theirs};
        // Set 0 is the import and set 1 the sample. Collecting the IDs in the order found compares
        // the order of the matches as well as their number.
        for (int s = 0; s < 2; ++s) {
            for (bool hit = sets[s]->FindFirst(condition); hit && !sets[s]->NoMatch();
                 hit = sets[s]->FindNext(condition))
                found[s].append(sets[s]->field(QStringLiteral("ID")).toLongLong());
        }
        QCOMPARE(found[0], found[1]);
        // Two empty lists would also be equal, so each condition must find at least one section.
        QVERIFY2(!found[0].isEmpty(), qPrintable(condition));
    }
    // The first section that mentions the kingfisher is 77, the one noted above, so a search in
    // the body also leads to its note.
    QVERIFY(mine.FindFirst(QStringLiteral("body LIKE '*kingfisher*'")));
    QCOMPARE(mine.field(QStringLiteral("ID")).toLongLong(), 77);
    QCOMPARE(mine.field(QStringLiteral("note")).toString(),
             QString::fromUtf8("Kingfisher \xe2\x80\x94 caf\xc3\xa9."));
}

// The tests ask QGuiApplication about the pointer, so the application object must be at least of
// that class; QTEST_MAIN sees to it when built with Qt GUI. The moc file is included because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(BookPreparationTest)
#include "tst_bookpreparation.moc"
