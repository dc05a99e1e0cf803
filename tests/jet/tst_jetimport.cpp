#include "JetFixtures.h"
#include "book/file/JetImport.h"
#include "book/file/NewBookFile.h"
#include "support/FileContents.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using orisande::test::FileSha256;
using orisande::test::WriteFileBytes;

using namespace orisande;
using namespace orisande::test;

// QFETCH and addColumn carry these types through QVariant, which needs them declared as metatypes.
// The macro has to stand at global scope, hence the full names and the place before the anonymous
// namespace.
Q_DECLARE_METATYPE(orisande::test::JetVersion)
Q_DECLARE_METATYPE(orisande::test::JetTable)
Q_DECLARE_METATYPE(orisande::BookFileKind)
Q_DECLARE_METATYPE(orisande::BookRow)

namespace {

const QString BookName = QStringLiteral("Veldrona.mdb");

// Builds a copy of the table from the column indexes in keep, in that order, so it can both drop
// and reorder columns. Definitions and row values go through the same index list and so stay
// aligned: with {4, 2, 0, 3, 1}, new column 0 is old column 4 in the header and in every row. Each
// index must exist in the columns and in all rows.
JetTable withColumns(const JetTable& book, const QVector<int>& keep)
{
    JetTable table{book.name, {}, {}};
    for (const int c : keep)
        table.columns.append(book.columns[c]);
    for (const QVariantList& values : book.rows) {
        QVariantList kept;
        for (const int c : keep)
            kept.append(values[c]);
        table.rows.append(kept);
    }
    return table;
}

QByteArray jetBytes(const QVector<JetTable>& tables, JetVersion version = JetVersion::Jet4)
{
    return JetWriter(version).build(tables);
}

// Rebuilds the full message that the import is expected to give, so tests state only the part that
// differs. The path goes through toNativeSeparators because the whole text is compared exactly.
QString readError(const QString& path, const QString& problem)
{
    return QStringLiteral("The book \"%1\" cannot be read: %2")
        .arg(QDir::toNativeSeparators(path), problem);
}

} // namespace

class JetImportTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init()
    {
        // Qt Test calls init before each test function and again for each data row. Assigning a
        // new folder destroys the previous QTemporaryDir, which by default removes its contents,
        // so no row sees the files of an earlier one.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void fixturesReadByMdbExport_data();
    void fixturesReadByMdbExport();
    void importsEveryField_data();
    void importsEveryField();
    void importsRealisticWholeBook();
    void recognisesBookFiles_data();
    void recognisesBookFiles();
    void refusesUnreadableFiles_data();
    void refusesUnreadableFiles();
    void importsJetFileInItsOwnPlace();
    void failedImportInPlaceLeavesJetFileAlone();
    void neverReplacesAFileAtTheTarget();
    void writeFailureLeavesNothingBehind();
    void originalNameTakesAFreeNumber();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// The writer's files, read by an independent reader, hold what was written.
void JetImportTest::fixturesReadByMdbExport_data()
{
    QTest::addColumn<JetVersion>("version");
    QTest::newRow("Jet 4") << JetVersion::Jet4;
    QTest::newRow("Jet 3") << JetVersion::Jet3;
}

void JetImportTest::fixturesReadByMdbExport()
{
    // A missing tool fails this test instead of skipping it, since nothing else here checks the
    // writer independently. importsEveryField uses the same tool only if it is there.
    QVERIFY2(!MdbExportProgram().isEmpty(),
             "mdb-export (Debian package mdbtools) is missing; it checks the fixtures");
    QFETCH(JetVersion, version);
    const JetTable book = BookJetTable(JetFixtureRows());
    // A second table in the same file shows that tables are kept apart. It also brings in a
    // negative number, a floating-point column and nulls in both a number and a text column.
    const JetTable other{QStringLiteral("tblOther"),
                         {{QStringLiteral("Code"), JetColumnType::Integer},
                          {QStringLiteral("Weight"), JetColumnType::Double},
                          {QStringLiteral("Label"), JetColumnType::Text, 20}},
                         {{7, 2.5, QStringLiteral("first")}, {-3, QVariant(), QVariant()}}};
    const QString file = path(QStringLiteral("export.mdb"));
    QCOMPARE(WriteJetFile(file, version, {book, other}), QString());

    QString error;
    const QVector<QStringList> exported = ExportJetTable(file, book.name, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // QCOMPARE leaves the function on a mismatch, so the loop below never indexes past the
    // exported rows.
    QCOMPARE(exported.size(), book.rows.size());
    for (int r = 0; r < book.rows.size(); ++r)
        QCOMPARE(exported[r], ExportedValues(book.rows[r]));

    const QVector<QStringList> others = ExportJetTable(file, other.name, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(others.size(), 2);
    QCOMPARE(others[0].value(0), QStringLiteral("7"));
    // Compared as a number, so that the way mdb-export prints a floating-point value does not
    // matter.
    QCOMPARE(others[0].value(1).toDouble(), 2.5);
    QCOMPARE(others[0].value(2), QStringLiteral("first"));
    QCOMPARE(others[1], QStringList({QStringLiteral("-3"), ExportNull, ExportNull}));
}

void JetImportTest::importsEveryField_data()
{
    QTest::addColumn<JetVersion>("version");
    QTest::addColumn<JetTable>("table");
    QTest::addColumn<QVector<BookRow>>("expected");

    const QVector<BookRow> rows = JetFixtureRows();
    const JetTable book = BookJetTable(rows);
    QTest::newRow("Jet 4 book") << JetVersion::Jet4 << book << ImportedRows(rows);
    QTest::newRow("Jet 3 book") << JetVersion::Jet3 << book << ImportedRows(rows);

    // Other letter cases, another order and a field that is not read.
    JetTable renamed = withColumns(book, {4, 2, 0, 3, 1});
    // After the reordering, the columns are note, roman, ID, body and page, in that order. The new
    // names differ from those only in letter case, so each must stay on the index of its own
    // column.
    renamed.columns[0].name = QStringLiteral("Note");
    renamed.columns[1].name = QStringLiteral("Roman");
    renamed.columns[2].name = QStringLiteral("id");
    renamed.columns[3].name = QStringLiteral("BODY");
    renamed.columns[4].name = QStringLiteral("Page");
    // The extra column has to be matched by one more value in each row, which the loop below
    // appends.
    renamed.columns.append({QStringLiteral("Remarks"), JetColumnType::Text, 40});
    for (QVariantList& values : renamed.rows)
        values.append(QStringLiteral("not read"));
    QTest::newRow("field names in other cases")
        << JetVersion::Jet4 << renamed << ImportedRows(rows);

    // Whole numbers kept in other kinds of fields.
    JetTable numbers{
        QStringLiteral("TBLMAIN"),
        {{QStringLiteral("ID"), JetColumnType::Double},
         {QStringLiteral("page"), JetColumnType::Integer},
         {QStringLiteral("roman"), JetColumnType::Text, 8},
         {QStringLiteral("body"), JetColumnType::Text, 255},
         {QStringLiteral("note"), JetColumnType::Memo}},
        {{3.0, 17, QStringLiteral("III"), QStringLiteral("Three."), QVariant()},
         {1.0, QVariant(), QStringLiteral("I"), QStringLiteral("One."), QStringLiteral("n")}}};
    // The row with ID 3 is written first but expected last, so the expected list is in order of ID
    // and not of storage. The floating-point 3.0 has to arrive as the whole number 3; the fraction
    // 2.5 is refused in refusesUnreadableFiles.
    QTest::newRow("ID in a floating-point field, page in a short one")
        << JetVersion::Jet4 << numbers
        << QVector<BookRow>{
               {1, QVariant(), QStringLiteral("I"), QStringLiteral("One."), QStringLiteral("n")},
               {3, 17, QStringLiteral("III"), QStringLiteral("Three."), QVariant()}};
    JetTable texts{QStringLiteral("tblMain"),
                   {{QStringLiteral("ID"), JetColumnType::Text, 10},
                    {QStringLiteral("page"), JetColumnType::Text, 10},
                    {QStringLiteral("roman"), JetColumnType::Text, 8},
                    {QStringLiteral("body"), JetColumnType::Memo},
                    {QStringLiteral("note"), JetColumnType::Memo}},
                   {{QStringLiteral(" 12 "), QStringLiteral("40"), QStringLiteral("XII"),
                     QStringLiteral("Twelve."), QVariant()}}};
    // Text is accepted as a number if all of it is one, with spaces around it ignored: " 12 "
    // becomes the ID 12 and "40" the page 40.
    QTest::newRow("numbers kept as text")
        << JetVersion::Jet3 << texts
        << QVector<BookRow>{{12, 40, QStringLiteral("XII"), QStringLiteral("Twelve."), QVariant()}};
}

void JetImportTest::importsEveryField()
{
    QFETCH(JetVersion, version);
    QFETCH(JetTable, table);
    QFETCH(QVector<BookRow>, expected);
    const QString jet = path(QStringLiteral("delivered.mdb"));
    QCOMPARE(WriteJetFile(jet, version, {table}), QString());
    // Where the tool is installed, a wrong row count here points to the fixture and not to the
    // import.
    if (!MdbExportProgram().isEmpty()) {
        QString error;
        QCOMPARE(ExportJetTable(jet, table.name, &error).size(), table.rows.size());
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // Taken after the file is written and exported but before the import, so that any change found
    // at the end of the test comes from the import.
    const QByteArray hashBefore = FileSha256(jet);
    const QDateTime modifiedBefore = QFileInfo(jet).lastModified();

    // Neither "reader" nor "Veldrona" exists yet; the import has to make both folders.
    const QString target = path(QStringLiteral("reader/Veldrona/") + BookName);
    const JetImportResult result = ImportJetBook(jet, target);
    QCOMPARE(result.error, QString());
    // The source lies elsewhere and stays where it is, so there is no renamed original to report.
    // importsJetFileInItsOwnPlace covers the other case.
    QCOMPARE(result.originalPath, QString());
    QCOMPARE(DetectBookFileKind(target), BookFileKind::Sqlite);

    QString error;
    QStringList pageTypes;
    const QVector<BookRow> imported = ReadSqliteBook(target, &error, &pageTypes);
    QCOMPARE(error, QString());
    const QString difference = RowDifference(expected, imported);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Checks the type under which SQLite stored each page, because a page kept as the text "40"
    // could look the same once read back. A missing page must be a real null.
    for (int r = 0; r < expected.size(); ++r)
        QCOMPARE(pageTypes[r],
                 expected[r].page.isNull() ? QStringLiteral("null") : QStringLiteral("integer"));

    QCOMPARE(FileSha256(jet), hashBefore);
    QCOMPARE(QFileInfo(jet).lastModified(), modifiedBefore);
    // The book has to be alone in its folder, so a temporary file left over from the writing would
    // fail here.
    QCOMPARE(QDir(path(QStringLiteral("reader/Veldrona"))).entryList(QDir::Files),
             QStringList{BookName});
}

void JetImportTest::importsRealisticWholeBook()
{
    // The sizes vary by row but are the same in each run. The size asked for a body is 897 for ID
    // 1, rises to 6717 for ID 61 and wraps to 814 for ID 62, since 62 * 97 = 6014 leaves 14. Every
    // third section has a note, the others a null.
    QVector<BookRow> rows;
    for (int id = 1; id <= 165; ++id)
        rows.append({id, 2 + 2 * id, QString::number(id), LongText(800 + (id * 97) % 6000, id),
                     id % 3 == 0 ? QVariant(LongText(200 + id, id + 1)) : QVariant()});
    const QString jet = path(QStringLiteral("whole.mdb"));
    QCOMPARE(WriteJetFile(jet, JetVersion::Jet4, {BookJetTable(rows)}), QString());
    const QString target = path(QStringLiteral("whole/") + BookName);
    QCOMPARE(ImportJetBook(jet, target).error, QString());
    QString error;
    const QString difference = RowDifference(ImportedRows(rows), ReadSqliteBook(target, &error));
    QVERIFY2(difference.isEmpty(), qPrintable(difference + error));
}

void JetImportTest::recognisesBookFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<BookFileKind>("kind");

    const QByteArray jet4 = jetBytes({BookJetTable(JetFixtureRows())});
    QByteArray ace = jet4;
    // The new text is exactly as long as the 15 bytes it replaces, so everything after it keeps
    // its offset.
    ace.replace(4, 15, "Standard ACE DB");
    ace[0x14] = 0x02;
    QTest::newRow("Jet 4") << jet4 << BookFileKind::Jet;
    QTest::newRow("Jet 3") << jetBytes({BookJetTable(JetFixtureRows())}, JetVersion::Jet3)
                           << BookFileKind::Jet;
    QTest::newRow("Access 2007 and later") << ace << BookFileKind::Jet;
    // The length is given because the literal contains zero bytes; without it, QByteArray would
    // stop at the first one, after 15 characters.
    QTest::newRow("SQLite") << QByteArray("SQLite format 3\0\x10\0\x01\x01", 20)
                            << BookFileKind::Sqlite;
    // The familiar words stand at offset 0 here, but at offset 4 in a Jet file, so finding them
    // somewhere in the file is not enough to recognise one.
    QTest::newRow("text") << QByteArray("Standard Jet DB, said the note.\n") << BookFileKind::Other;
    QTest::newRow("empty file") << QByteArray() << BookFileKind::Other;
}

void JetImportTest::recognisesBookFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(BookFileKind, kind);
    const QString file = path(QStringLiteral("kind.mdb"));
    QVERIFY(WriteFileBytes(file, bytes));
    QCOMPARE(DetectBookFileKind(file), kind);
    // An absent file is Unreadable, whereas an empty one, which can be opened, is Other.
    QCOMPARE(DetectBookFileKind(path(QStringLiteral("absent.mdb"))), BookFileKind::Unreadable);
}

void JetImportTest::refusesUnreadableFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");

    const JetTable book = BookJetTable(JetFixtureRows());
    const QByteArray good = jetBytes({book});
    const int page = 4096;

    // Pages are 4096 bytes long, so taking away 1000 leaves 3096 bytes of the last one.
    QTest::newRow("cut in the middle of a page")
        << good.left(good.size() - 1000)
        << QStringLiteral("it is damaged (it ends in the middle of a page).");
    QTest::newRow("only the header page")
        << good.left(page) << QStringLiteral("it is damaged (it is too short).");
    // Keeps pages 0 to 3. Page 4, which the usage map case below patches, is gone, although the
    // length is still a whole number of pages.
    QTest::newRow("cut after the catalog")
        << good.left(4 * page) << QStringLiteral("it is damaged.");
    // Section 3's body is a chain of LVAL pages 6 to 15, its note a row of page 16.
    QTest::newRow("a long text's chain of pages cut off")
        << good.left(10 * page)
        << QStringLiteral("it is damaged (the text of section 3 is cut short).");
    // Keeps pages 0 to 15, so the body's chain is complete and only the note on page 16 is lost.
    // The case before it keeps pages 0 to 9 and breaks the chain itself. Both give the same
    // message, which does not say which field was cut.
    QTest::newRow("the page of a shorter text cut off")
        << good.left(16 * page)
        << QStringLiteral("it is damaged (the text of section 3 is cut short).");
    QVector<BookRow> many;
    for (int id = 1; id <= 165; ++id)
        many.append({id, id, QString::number(id), LongText(300, id), QVariant()});
    // The 150 in the expected message follows from how the writer fills pages: the last two hold
    // 15 of these 165 rows. Another text size or number of rows would change it.
    const QByteArray manyPages = jetBytes({BookJetTable(many)});
    QTest::newRow("data pages cut off")
        << manyPages.left(manyPages.size() - 2 * page)
        << QStringLiteral("it is damaged (only 150 of the 165 rows of tblMain can be read).");
    // A good header page followed by eight pages of bytes from a fixed formula, beginning 13, 151.
    // The length is a whole number of pages, so the refusal has to come from the contents, and the
    // bytes are the same in each run.
    QByteArray garbage = good.left(page);
    for (int i = 0; i < 8 * page; ++i)
        garbage.append(char((i * 7919 + 13) % 251));
    QTest::newRow("garbage after the header") << garbage << QStringLiteral("it is damaged.");
    QByteArray noUsageMap = good; // makes libmdb itself crash
    // The offset is fixed, 4 * 4096 + 55 = 16439, and holds only while the writer puts the table's
    // page there. The expected result is an ordinary error message, so the crash must not reach
    // the calling process.
    PutInt32(noUsageMap, 4 * page + 55, JetRowPointer(1, 99));
    QTest::newRow("usage map missing") << noUsageMap << QStringLiteral("it is damaged.");
    QByteArray encrypted = good;
    // An exclusive or with a value other than zero changes the byte whatever the writer put there.
    encrypted[0x3e] = char(encrypted[0x3e] ^ 0x5a);
    QTest::newRow("encrypted") << encrypted
                               << QStringLiteral(
                                      "it is encrypted, and its contents cannot be read.");
    QTest::newRow("not a Jet file")
        << QByteArray("hello") << QStringLiteral("it is not a Jet database.");

    // From here on the files are written whole, and it is the table's name, fields or values that
    // cause the refusal.
    JetTable other = book;
    other.name = QStringLiteral("tblBook");
    QTest::newRow("no tblMain") << jetBytes({other}) << QStringLiteral("it has no table tblMain.");
    QTest::newRow("no note field") << jetBytes({withColumns(book, {0, 1, 2, 3})})
                                   << QStringLiteral("its table tblMain lacks the field note.");
    // Columns 1 and 2 are page and roman, so the three others are missing, and the message must
    // name them all at once.
    QTest::newRow("no ID, body or note")
        << jetBytes({withColumns(book, {1, 2})}, JetVersion::Jet3)
        << QStringLiteral("its table tblMain lacks the fields ID, body and note.");

    JetTable textIds = book;
    // The column has to become text before it can hold "2a". The leading digit must not be taken
    // as the ID 2.
    textIds.columns[0].type = JetColumnType::Text;
    textIds.rows[2][0] = QStringLiteral("2a");
    QTest::newRow("ID not a number")
        << jetBytes({textIds}) << QStringLiteral("the ID \"2a\" in tblMain is not a whole number.");
    JetTable fractionIds = book;
    fractionIds.columns[0].type = JetColumnType::Double;
    fractionIds.rows[1][0] = 2.5;
    QTest::newRow("ID a fraction")
        << jetBytes({fractionIds})
        << QStringLiteral("the ID \"2.5\" in tblMain is not a whole number.");
    JetTable noId = book;
    noId.rows[3][0] = QVariant();
    QTest::newRow("ID null") << jetBytes({noId}) << QStringLiteral("a row of tblMain has no ID.");
    JetTable twice = book;
    // Works because another of the fixture rows already has the ID 2.
    twice.rows[4][0] = 2;
    QTest::newRow("ID twice") << jetBytes({twice})
                              << QStringLiteral("the ID 2 is in more than one row of tblMain.");
    JetTable textPages = book;
    textPages.columns[1] = {QStringLiteral("page"), JetColumnType::Text, 10};
    // The message names the section by its ID and not its position, so the fixture row at index 3
    // has to be the one with ID 3.
    textPages.rows[3][1] = QStringLiteral("xii");
    QTest::newRow("page not a number")
        << jetBytes({textPages})
        << QStringLiteral("the page \"xii\" of section 3 is not a whole number.");
}

void JetImportTest::refusesUnreadableFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    const QString jet = path(QStringLiteral("bad.mdb"));
    QVERIFY(WriteFileBytes(jet, bytes));
    const QString folder = path(QStringLiteral("bad-reader"));
    const QString target = folder + QStringLiteral("/Veldrona/") + BookName;

    // Reading alone and importing must give the same message, and a failed read must not hand over
    // the rows it managed to get.
    QCOMPARE(ReadJetBook(jet).error, readError(jet, problem));
    QVERIFY(ReadJetBook(jet).rows.isEmpty());
    const JetImportResult result = ImportJetBook(jet, target);
    QCOMPARE(result.error, readError(jet, problem));
    // Looks at the outermost folder, so even an empty folder left on the way to the target counts
    // as a failure.
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(FileSha256(jet), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

void JetImportTest::importsJetFileInItsOwnPlace()
{
    const QString folder = path(QStringLiteral("inplace/Veldrona"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QLatin1Char('/') + BookName;
    const QVector<BookRow> rows = JetFixtureRows();
    QCOMPARE(WriteJetFile(target, JetVersion::Jet4, {BookJetTable(rows)}), QString());
    // The hash must be taken now: after the import this path holds the SQLite book, and the
    // delivered bytes are found under the original's name.
    const QByteArray delivered = FileSha256(target);

    const JetImportResult result = ImportJetBook(target, target);
    QCOMPARE(result.error, QString());
    const QString original = folder + QStringLiteral("/Veldrona.original.mdb");
    QCOMPARE(result.originalPath, original);
    QCOMPARE(FileSha256(original), delivered);
    QCOMPARE(DetectBookFileKind(target), BookFileKind::Sqlite);
    QString error;
    const QString difference = RowDifference(ImportedRows(rows), ReadSqliteBook(target, &error));
    QVERIFY2(difference.isEmpty(), qPrintable(difference + error));
    // entryList sorts by name by default, which puts "Veldrona.mdb" before
    // "Veldrona.original.mdb"; the expected list depends on that order.
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             QStringList({BookName, QStringLiteral("Veldrona.original.mdb")}));
}

void JetImportTest::failedImportInPlaceLeavesJetFileAlone()
{
    const QString folder = path(QStringLiteral("inplace-bad/Veldrona"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QLatin1Char('/') + BookName;
    JetTable other = BookJetTable(JetFixtureRows());
    other.name = QStringLiteral("tblSomethingElse");
    QCOMPARE(WriteJetFile(target, JetVersion::Jet4, {other}), QString());
    const QByteArray delivered = FileSha256(target);

    // Source and target are the same file, so a failure must come without the delivered book
    // having been moved: same bytes, same name, and no original path reported.
    const JetImportResult result = ImportJetBook(target, target);
    QCOMPARE(result.error, readError(target, QStringLiteral("it has no table tblMain.")));
    QCOMPARE(result.originalPath, QString());
    QCOMPARE(FileSha256(target), delivered);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{BookName});
}

void JetImportTest::neverReplacesAFileAtTheTarget()
{
    const QString jet = path(QStringLiteral("elsewhere.mdb"));
    QCOMPARE(WriteJetFile(jet, JetVersion::Jet4, {BookJetTable(JetFixtureRows())}), QString());
    const QString folder = path(QStringLiteral("occupied/Veldrona"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QLatin1Char('/') + BookName;
    // This file is not the source of the import, unlike in the in-place tests, so it must not be
    // moved aside or overwritten, even though the Jet book itself is good.
    QVERIFY(WriteFileBytes(target, "someone else's file"));

    const JetImportResult result = ImportJetBook(jet, target);
    QCOMPARE(result.error, QStringLiteral("The book \"%1\" cannot be made: a file of that name is "
                                          "there already.")
                               .arg(QDir::toNativeSeparators(target)));
    QCOMPARE(FileSha256(target),
             QCryptographicHash::hash("someone else's file", QCryptographicHash::Sha256));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{BookName});
}

void JetImportTest::writeFailureLeavesNothingBehind()
{
    const QString jet = path(QStringLiteral("good.mdb"));
    QCOMPARE(WriteJetFile(jet, JetVersion::Jet4, {BookJetTable(JetFixtureRows())}), QString());
    // A file stands where the reader's folder should be made.
    const QString blocker = path(QStringLiteral("blocked"));
    QVERIFY(WriteFileBytes(blocker, "not a folder"));
    // The path runs through a plain file, so the folders below it cannot be made whatever rights
    // the user has.
    const QString target = blocker + QStringLiteral("/Veldrona/") + BookName;

    const JetImportResult result = ImportJetBook(jet, target);
    QCOMPARE(result.error, QStringLiteral("The book \"%1\" cannot be made: its folder cannot be "
                                          "created.")
                               .arg(QDir::toNativeSeparators(target)));
    QVERIFY(QFileInfo(blocker).isFile());

    // Folders made for a book that is not finished go again, with its temporary file.
    const QString made = path(QStringLiteral("made"));
    {
        // The inner block ends the object's life without the book being finished. prepare() makes
        // three levels of folders and the temporary file, and the destructor has to remove them
        // all, up to "made" itself.
        NewBookFile unfinished(made + QStringLiteral("/deeper/Veldrona/") + BookName);
        QCOMPARE(unfinished.prepare(), QString());
        QVERIFY(QFileInfo(unfinished.temporaryPath()).isFile());
        QVERIFY(QFileInfo(unfinished.temporaryPath())
                    .fileName()
                    .startsWith(BookName + QLatin1Char('.')));
    }
    // Must stand after the block, since the clean-up happens when the object is destroyed.
    QVERIFY(!QFileInfo::exists(made));
}

void JetImportTest::originalNameTakesAFreeNumber()
{
    const QString folder = path(QStringLiteral("names"));
    QVERIFY(QDir().mkpath(folder));
    const QString book = folder + QLatin1Char('/') + BookName;
    // The name depends on which files exist at the time of the call, so the steps must keep this
    // order. The first choice has no number, and counting starts at 2 once that name is taken. The
    // files are made by the test, as asking for a name does not reserve it.
    QCOMPARE(OriginalBookPath(book), folder + QStringLiteral("/Veldrona.original.mdb"));
    QVERIFY(WriteFileBytes(folder + QStringLiteral("/Veldrona.original.mdb"), "1"));
    QCOMPARE(OriginalBookPath(book), folder + QStringLiteral("/Veldrona.original.2.mdb"));
    QVERIFY(WriteFileBytes(folder + QStringLiteral("/Veldrona.original.2.mdb"), "2"));
    QCOMPARE(OriginalBookPath(book), folder + QStringLiteral("/Veldrona.original.3.mdb"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(JetImportTest)
#include "tst_jetimport.moc"
