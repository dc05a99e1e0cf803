/*
 * Checks the sample book at three levels: the rows generated in memory, the SQLite file WriteBook
 * makes of them, and the command line tool that writes such a file. The in-memory tests read
 * m_rows, which initTestCase fills once and the tests leave unchanged. The file tests write into a
 * temporary folder and read the table back through SQLite with readBook, not through the program's
 * own reader, then compare with sameRows. The tool tests start the built program as a separate
 * process and judge it by its exit code and the files it leaves.
 */
#include "book/file/BookWriter.h"
#include "book/reference/ReferenceTables.h"
#include "book/reference/SampleBook.h"
#include "common/Cp1252.h"
#include "support/Cp1252Text.h"
#include "support/FileContents.h"
#include "support/SmallFixtureRows.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <sqlite3.h>

using orisande::test::ReadFileBytes;
using orisande::test::WriteFileBytes;

using namespace orisande;

namespace {

bool sameRow(const BookRow& a, const BookRow& b)
{
    // Null states are compared besides the values, so that a NULL page, numeral or note cannot
    // pass for an empty one.
    return a.id == b.id && a.page == b.page && a.roman == b.roman && a.body == b.body &&
           a.note == b.note && a.page.isNull() == b.page.isNull() &&
           a.roman.isNull() == b.roman.isNull() && a.note.isNull() == b.note.isNull();
}

bool sameRows(const QVector<BookRow>& a, const QVector<BookRow>& b)
{
    // Equal sizes are settled first, because the loop indexes both vectors with one counter. Order
    // counts: the same rows in another order are not the same.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameRow(a[i], b[i]))
            return false;
    }
    return true;
}

QVariant columnValue(sqlite3_stmt* statement, int column)
{
    // The type is that of the stored value, not the declared type of the column. This is what lets
    // a test tell NULL from empty text: NULL becomes an invalid QVariant, empty text a QString of
    // length 0.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        // Integers come back as qint64, the type the generated pages have too.
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    default:
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    }
}

// The rows of tblMain in ID order, as stored; nullopt when the file is no book.
std::optional<QVector<BookRow>> readBook(const QString& path)
{
    sqlite3* db = nullptr;
    // Read-only mode keeps SQLite from creating a missing file, so a book that was not written
    // gives nullopt instead of an empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails, and it has to be closed all
        // the same. Closing a null one does nothing.
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_stmt* statement = nullptr;
    std::optional<QVector<BookRow>> rows;
    // SQLite reads the file lazily, so a file that is no database may open well and fail first
    // here, as does a database without this table or one of its columns.
    if (sqlite3_prepare_v2(db, "SELECT ID, page, roman, body, note FROM tblMain ORDER BY ID", -1,
                           &statement, nullptr) == SQLITE_OK) {
        // From here an empty table gives an empty vector, which differs from the nullopt of a
        // query that could not be prepared.
        rows.emplace();
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            BookRow row;
            row.id = sqlite3_column_int64(statement, 0);
            row.page = columnValue(statement, 1);
            row.roman = columnValue(statement, 2);
            row.body = columnValue(statement, 3);
            row.note = columnValue(statement, 4);
            rows->append(row);
        }
        // The loop also ends on an error. Rows read before it are dropped, so a damaged book is
        // not mistaken for a shorter one.
        if (step != SQLITE_DONE)
            rows.reset();
    }
    // The statement goes before the connection, since sqlite3_close refuses to close while one is
    // still open. After a failed prepare the statement is null and this does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

QList<qint64> sectionsContaining(const QVector<BookRow>& rows, const QString& word)
{
    QList<qint64> ids;
    for (const BookRow& row : rows) {
        // This matches any run of letters, not whole words: a search for "light" also counts a
        // body with "delight".
        if (row.body.toString().contains(word, Qt::CaseInsensitive))
            ids.append(row.id);
    }
    return ids;
}

QString toolPath()
{
    // The tool has to be built into the same folder as this test program.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/orisande-samplebook");
}

int runTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(toolPath(), arguments);
    // A tool that cannot start, runs longer than a minute or crashes gives -1, apart from the 0 of
    // success and the 2 of bad usage.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    return tool.exitCode();
}

} // namespace

class TestSampleBook final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void hasTheBooksSections();
    void pagesAscendWithGapsAndSharedPages();
    void bodiesOfVeryDifferentLengths();
    void themes_data();
    void themes();
    void oneWordInOneSection();
    void everyCharacterIsWindows1252();
    void paragraphsAreJoinedByCrLf();
    void isDeterministic();
    void generatedRows_data();
    void generatedRows();
    void generatedNumeralsPastTheStandardForms();

    void smallFixtureShowsWhatItsRowsSay();

    void writeBookRoundTripsEveryKindOfValue();
    void writeBookReplacesAnExistingBookAndItsJournal();
    void writeBookReportsAPathThatCannotBeWritten();

    void toolWritesTheSameBookInEveryRun();
    void toolLeavesAnExistingFileAloneWithIfMissing();
    void toolReplacesAnExistingFileOtherwise();
    void toolRefusesBadUsage_data();
    void toolRefusesBadUsage();

private:
    QVector<BookRow> m_rows;
};

void TestSampleBook::initTestCase()
{
    test::PrepareTestEnvironment();
    // Later tests use these rows as the reference for generated rows, stored books and the tool's
    // output.
    m_rows = SampleBookRows();
}

void TestSampleBook::hasTheBooksSections()
{
    QCOMPARE(m_rows.size(), 165);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const BookRow& row = m_rows[i];
        // IDs run from 1 without a gap, so the section with a given ID sits at index ID - 1. The
        // tests below rely on this when they index m_rows.
        QCOMPARE(row.id, qint64(i + 1));
        QCOMPARE(row.roman.toString(), ToRoman(int(row.id)));
        QVERIFY(row.note.isNull());
        QVERIFY(!row.body.toString().isEmpty());
    }
    QCOMPARE(m_rows.first().roman.toString(), QStringLiteral("I"));
    QCOMPARE(m_rows.last().roman.toString(), QStringLiteral("CLXV"));
}

void TestSampleBook::pagesAscendWithGapsAndSharedPages()
{
    QCOMPARE(m_rows.first().page, QVariant(qint64(3)));
    QCOMPARE(m_rows.last().page, QVariant(qint64(346)));
    QSet<qint64> pagesWithSections;
    int sharedPages = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        QCOMPARE(m_rows[i].page.typeId(), int(QMetaType::LongLong));
        const qint64 page = m_rows[i].page.toLongLong();
        if (i > 0) {
            const qint64 before = m_rows[i - 1].page.toLongLong();
            QVERIFY2(page >= before, qPrintable(QString::number(m_rows[i].id)));
            // Neighbouring pairs are counted, so three sections on one page add 2.
            if (page == before)
                ++sharedPages;
        }
        pagesWithSections.insert(page);
    }
    QVERIFY(sharedPages >= 3);
    int gaps = 0;
    // Both ends are included, as the first and last sections stand on pages 3 and 346.
    for (qint64 page = 3; page <= 346; ++page)
        gaps += pagesWithSections.contains(page) ? 0 : 1;
    QVERIFY(gaps >= 20);
}

void TestSampleBook::bodiesOfVeryDifferentLengths()
{
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    qsizetype longest = 0;
    for (const BookRow& row : m_rows) {
        shortest = std::min(shortest, row.body.toString().size());
        longest = std::max(longest, row.body.toString().size());
    }
    QVERIFY2(shortest < 500, qPrintable(QString::number(shortest)));
    QVERIFY(shortest >= 100);
    QVERIFY2(longest > 4000, qPrintable(QString::number(longest)));

    // A page of ten sections passes the display limit somewhere, and not everywhere.
    int windowsOverLimit = 0;
    // The window of ten slides by one section, so 165 sections give 156 windows, starting at index
    // 0 to 155.
    for (qsizetype first = 0; first + 10 <= m_rows.size(); ++first) {
        qsizetype length = 0;
        for (qsizetype i = first; i < first + 10; ++i)
            length += m_rows[i].body.toString().size();
        windowsOverLimit += length > 31500 ? 1 : 0;
    }
    QVERIFY(windowsOverLimit >= 1);
    // 165 - 9 is the number of windows, so staying below it means at least one window keeps within
    // the limit.
    QVERIFY(windowsOverLimit < 165 - 9);
    qsizetype longRun = 0;
    // Indexes 40 to 49 are the sections with IDs 41 to 50.
    for (qsizetype i = 40; i < 50; ++i)
        longRun += m_rows[i].body.toString().size();
    QVERIFY2(longRun > 31500, "sections 41 to 50 are documented to pass 31500 together");
}

void TestSampleBook::themes_data()
{
    QTest::addColumn<QString>("theme");
    for (const char* theme :
         {"light", "unity", "justice", "mercy", "knowledge", "love", "patience", "truth", "service",
          "prayer", "wisdom", "hope", "faith", "courage", "joy", "peace"})
        QTest::newRow(theme) << QString::fromLatin1(theme);
}

void TestSampleBook::themes()
{
    QFETCH(QString, theme);
    const QList<qint64> ids = sectionsContaining(m_rows, theme);
    // The bounds are on the number of sections, not of hits; a section with several hits counts
    // once.
    QVERIFY2(ids.size() >= 10 && ids.size() <= 30, qPrintable(QString::number(ids.size())));
    // a theme recurs inside its sections too, so a find walks from hit to hit
    int repeated = 0;
    for (qint64 id : ids)
        repeated += m_rows[id - 1].body.toString().count(theme, Qt::CaseInsensitive) > 1 ? 1 : 0;
    QVERIFY(repeated >= 3);
}

void TestSampleBook::oneWordInOneSection()
{
    QCOMPARE(sectionsContaining(m_rows, QStringLiteral("kingfisher")), QList<qint64>{77});
    // The search above ignores case and counts sections. This one respects case and counts hits,
    // so the word stands there once in lower case.
    QCOMPARE(m_rows[76].body.toString().count(QStringLiteral("kingfisher")), 1);
    QCOMPARE(m_rows[76].roman.toString(), QStringLiteral("LXXVII"));
}

void TestSampleBook::everyCharacterIsWindows1252()
{
    QSet<QChar> beyondAscii;
    int apostrophes = 0;
    int quotationMarks = 0;
    for (const BookRow& row : m_rows) {
        const QString body = row.body.toString();
        // A character the code page lacks cannot survive the way to one byte and back, so the text
        // would differ.
        QCOMPARE(test::DecodeCp1252(test::EncodeCp1252(body)), body);
        // This also forbids a real question mark in a body, since it would be encoded as the same
        // byte.
        QVERIFY(!test::EncodeCp1252(body).contains('?'));
        for (QChar ch : body) {
            if (ch.unicode() > 0x7E)
                beyondAscii.insert(ch);
            QVERIFY(ch.unicode() >= 0x20 || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'));
        }
        // Sections holding the straight mark are counted, not the marks themselves.
        apostrophes += body.contains(QLatin1Char('\'')) ? 1 : 0;
        quotationMarks += body.contains(QLatin1Char('"')) ? 1 : 0;
    }
    QVERIFY(apostrophes >= 3);
    QVERIFY(quotationMarks >= 3);
    // The accented e and a, both pairs of curly quotation marks and the en dash each have to occur
    // somewhere in the book.
    for (QChar ch : {QChar(0x00E9), QChar(0x00E1), QChar(0x201C), QChar(0x201D), QChar(0x2018),
                     QChar(0x2019), QChar(0x2013)})
        QVERIFY2(beyondAscii.contains(ch), qPrintable(QString(ch)));
}

void TestSampleBook::paragraphsAreJoinedByCrLf()
{
    int severalParagraphs = 0;
    for (const BookRow& row : m_rows) {
        const QString body = row.body.toString();
        const QStringList paragraphs = body.split(QStringLiteral("\r\n"));
        for (const QString& paragraph : paragraphs) {
            // An empty piece would mean a break at the start or end of the body, or two breaks in
            // a row.
            QVERIFY(!paragraph.isEmpty());
            // Whole CR LF pairs were removed by the split, so a CR or LF found here stands alone.
            QVERIFY(!paragraph.contains(QLatin1Char('\r')) &&
                    !paragraph.contains(QLatin1Char('\n')));
            QCOMPARE(paragraph, paragraph.trimmed());
        }
        severalParagraphs += paragraphs.size() > 1 ? 1 : 0;
    }
    QVERIFY(severalParagraphs >= 100);
}

void TestSampleBook::isDeterministic()
{
    QVERIFY(sameRows(SampleBookRows(), m_rows));
    // The sample book is the generated book of 165 sections, so a change to the generator changes
    // both.
    QVERIFY(sameRows(GeneratedBookRows(165), m_rows));
}

void TestSampleBook::generatedRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("lastPage");
    QTest::newRow("none") << 0 << qint64(0);
    QTest::newRow("one") << 1 << qint64(3);
    // Pages keep the pace of the sample book, 343 pages over 164 steps, and the added 82 rounds to
    // the nearest page. For the 600th row, 343 * 599 + 82 is 205539, divided by 164 gives 1253,
    // and 3 more makes page 1256.
    QTest::newRow("a headers list of 600") << 600 << qint64(3 + (343 * 599 + 82) / 164);
}

void TestSampleBook::generatedRows()
{
    QFETCH(int, count);
    QFETCH(qint64, lastPage);
    const QVector<BookRow> rows = GeneratedBookRows(count);
    QCOMPARE(rows.size(), count);
    // The checks below need a first and a last row, so the lastPage of the empty case is not
    // compared.
    if (count == 0)
        return;
    QVERIFY(sameRows(rows, GeneratedBookRows(count)));
    QCOMPARE(rows.first().page.toLongLong(), qint64(3));
    QCOMPARE(rows.last().page.toLongLong(), lastPage);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].id, qint64(i + 1));
        QCOMPARE(rows[i].roman.toString(), ToRoman(int(i + 1)));
        if (i > 0)
            QVERIFY(rows[i].page.toLongLong() >= rows[i - 1].page.toLongLong());
        // The first 165 bodies match the sample book whatever the count. Bodies past them are
        // covered by the comparison of two runs above.
        if (i < m_rows.size())
            QCOMPARE(rows[i].body, m_rows[i].body);
    }
}

void TestSampleBook::generatedNumeralsPastTheStandardForms()
{
    const QVector<BookRow> rows = GeneratedBookRows(4001);
    // Row 3999 is the last one ToRoman has a numeral for. Past it ToRoman gives an empty string,
    // while the generated rows go on by adding another M.
    QCOMPARE(rows[3998].roman.toString(), QStringLiteral("MMMCMXCIX"));
    QCOMPARE(rows[3999].roman.toString(), QStringLiteral("MMMM"));
    QCOMPARE(rows[4000].roman.toString(), QStringLiteral("MMMMI"));
}

void TestSampleBook::smallFixtureShowsWhatItsRowsSay()
{
    const QVector<BookRow> rows = test::SmallFixtureRows();
    QCOMPARE(rows.size(), 12);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].id, qint64(i + 1));
        const QString body = rows[i].body.toString();
        QCOMPARE(test::DecodeCp1252(test::EncodeCp1252(body)), body);
        // Section 6 is the one with an empty numeral, checked further down.
        if (rows[i].id != 6)
            QCOMPARE(rows[i].roman.toString(), ToRoman(int(rows[i].id)));
    }
    QVERIFY(rows[0].body.toString().contains(QLatin1Char('\'')));
    QVERIFY(rows[1].body.toString().contains(QLatin1Char('"')));
    QCOMPARE(rows[1].note.toString(), QStringLiteral("Read again at dawn."));
    QCOMPARE(sectionsContaining(rows, QStringLiteral("heliotrope")), QList<qint64>{3});
    QCOMPARE(rows[2].page.toLongLong(), qint64(4)); // page 3 holds no section
    QCOMPARE(rows[3].page, rows[4].page);
    // Both checks are needed, because a NULL numeral would also turn into an empty string.
    QVERIFY(!rows[5].roman.isNull());
    QCOMPARE(rows[5].roman.toString(), QString());
    QVERIFY(rows[6].page.isNull());
    QVERIFY(rows[7].body.toString().contains(QChar(0x00E9)));
    QVERIFY(rows[7].body.toString().contains(QChar(0x201C)));
    QVERIFY(rows[7].body.toString().contains(QChar(0x2013)));
    // Two breaks make three paragraphs.
    QCOMPARE(rows[8].body.toString().count(QStringLiteral("\r\n")), 2);
    QCOMPARE(rows[8].note.toString(), QStringLiteral("Two lines\r\nof my own note."));
    // These lists fix the expected hits of a search, so an edit to a fixture body that adds or
    // removes one of the words has to change them too.
    QCOMPARE(sectionsContaining(rows, QStringLiteral("light")), (QList<qint64>{2, 3, 10, 11}));
    QCOMPARE(sectionsContaining(rows, QStringLiteral("unity")), (QList<qint64>{5, 10}));
    QCOMPARE(sectionsContaining(rows, QStringLiteral("patience")), (QList<qint64>{1, 11}));
    int notes = 0;
    for (const BookRow& row : rows)
        notes += row.note.isNull() ? 0 : 1;
    // The notes of sections 2 and 9 are checked above, so a count of 2 means the others are NULL.
    QCOMPARE(notes, 2);
}

void TestSampleBook::writeBookRoundTripsEveryKindOfValue()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.mdb"));
    const QVector<BookRow> rows = test::SmallFixtureRows();
    // WriteBook returns an error text, and an empty string means success.
    QCOMPARE(WriteBook(path, rows), QString());
    const auto stored = readBook(path);
    QVERIFY(stored.has_value());
    QVERIFY(sameRows(*stored, rows));
    // the empty numeral is stored as text, not NULL, and the missing page as NULL
    QCOMPARE((*stored)[5].roman.typeId(), int(QMetaType::QString));
    QVERIFY((*stored)[6].page.isNull());
}

void TestSampleBook::writeBookReplacesAnExistingBookAndItsJournal()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.mdb"));
    // The first book has 30 rows and its successor 12, so rows left over from the old one would
    // show in the comparison.
    QCOMPARE(WriteBook(path, GeneratedBookRows(30)), QString());
    // SQLite looks for a rollback journal under this very name beside the database. One left from
    // the old book does not belong to the new one and has to go with it.
    QVERIFY(WriteFileBytes(path + QStringLiteral("-journal"), QByteArray(4096, '\x5a')));
    QCOMPARE(WriteBook(path, test::SmallFixtureRows()), QString());
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    const auto stored = readBook(path);
    QVERIFY(stored.has_value());
    QVERIFY(sameRows(*stored, test::SmallFixtureRows()));
}

void TestSampleBook::writeBookReportsAPathThatCannotBeWritten()
{
    QTemporaryDir dir;
    const QString aFile = dir.filePath(QStringLiteral("plain.txt"));
    QVERIFY(WriteFileBytes(aFile, "text"));
    // A plain file stands where the folder would have to be, so the write fails even for a user
    // whom permissions would not stop.
    const QString error = WriteBook(aFile + QStringLiteral("/book.mdb"), test::SmallFixtureRows());
    QVERIFY(!error.isEmpty());
    QCOMPARE(ReadFileBytes(aFile), QByteArray("text"));
}

void TestSampleBook::toolWritesTheSameBookInEveryRun()
{
    QTemporaryDir dir;
    // The folders of this path do not exist yet, so the tool has to make them.
    const QString first = dir.filePath(QStringLiteral("one/share/Veldrona/Veldrona.mdb"));
    const QString second = dir.filePath(QStringLiteral("two/Veldrona.mdb"));
    QCOMPARE(runTool({first}), 0);
    // With no file there yet, the option makes no difference and the book is written.
    QCOMPARE(runTool({QStringLiteral("--if-missing"), second}), 0);
    const auto one = readBook(first);
    const auto two = readBook(second);
    QVERIFY(one.has_value() && two.has_value());
    QVERIFY(sameRows(*one, m_rows));
    QVERIFY(sameRows(*two, m_rows));
    QVERIFY(!QFile::exists(first + QStringLiteral(".partial")));
}

void TestSampleBook::toolLeavesAnExistingFileAloneWithIfMissing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QVERIFY(WriteFileBytes(path, "a reader's own book"));
    // Leaving the file alone counts as success, so the exit code is 0 here too.
    QCOMPARE(runTool({QStringLiteral("--if-missing"), path}), 0);
    QCOMPARE(ReadFileBytes(path), QByteArray("a reader's own book"));
}

void TestSampleBook::toolReplacesAnExistingFileOtherwise()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    // The old content is no database at all, so the tool cannot depend on opening what it
    // replaces.
    QVERIFY(WriteFileBytes(path, "not a book"));
    QCOMPARE(runTool({path}), 0);
    const auto stored = readBook(path);
    QVERIFY(stored.has_value());
    QCOMPARE(stored->size(), 165);
}

void TestSampleBook::toolRefusesBadUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no path") << QStringList{};
    QTest::newRow("only the option") << QStringList{QStringLiteral("--if-missing")};
    // The paths are relative, so a book written by mistake would land in the working folder, which
    // the test looks through at the end.
    QTest::newRow("two paths") << QStringList{QStringLiteral("a.mdb"), QStringLiteral("b.mdb")};
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--force")};
}

void TestSampleBook::toolRefusesBadUsage()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    // The process is run here and not through runTool, as the test needs its working folder and
    // its error output. Being declared after dir, it is destroyed first, so a tool still running
    // after a timeout is killed before its folder is removed.
    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(toolPath(), arguments);
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 2);
    QVERIFY(tool.readAllStandardError().contains("usage:"));
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestSampleBook)
#include "tst_samplebook.moc"
