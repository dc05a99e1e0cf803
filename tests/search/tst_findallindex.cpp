// Find All's places through the search index beside the book, against the
// same scan with no index and against Find's page search over every
// section's paragraph, on the sample book and on a book a hundred times as
// large, each with letters whose case folding the index and the program do
// not share, numerals that hold the text, and bytes that decode unlike they
// read (a byte order mark, characters beyond the BMP, malformed UTF-8).
#include "book/file/BookDatabase.h"
#include "book/file/BookWriter.h"
#include "book/index/SearchIndex.h"
#include "book/index/TextCandidates.h"
#include "book/records/PageComposition.h"
#include "book/reference/ReferenceTables.h"
#include "book/reference/SampleBook.h"
#include "book/sqlite/SqliteStatement.h"
#include "search/PlaceScan.h"
#include "support/FoldingTexts.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <utility>

using namespace orisande;
using namespace orisande::test;

namespace {

// Rows whose bytes and decoded text part: a body that starts with a byte
// order mark (decoding drops it), characters beyond the BMP (two UTF-16
// units each) before the places, and a numeral that holds a word.
QVector<BookRow> WithTrickyTexts(QVector<BookRow> rows)
{
    rows = WithFoldingTexts(std::move(rows));
    rows[4].body = QStringLiteral("\uFEFFthe seeker of light, ") + rows[4].body.toString();
    rows[5].body = QStringLiteral("\U0001F600 seeks the light \U0001F600 kingfisher ") +
                   rows[5].body.toString();
    rows[6].roman = QStringLiteral("  SEEKS KINDLES  ");
    rows[7].body = rows[7].body.toString() + QStringLiteral(" the \u017Feer alone ");
    rows[8].body = rows[8].body.toString() + QStringLiteral(" the \u212Ainsman alone ");
    return rows;
}

// A body of malformed UTF-8 (a lone lead byte and a cut sequence), written
// past the book writer, as another program might leave it.
bool SpoilBody(const QString& path, qint64 id)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    const QByteArray sql = "UPDATE tblMain SET body = CAST(X'C378207468652073656B73E282206C6967"
                           "6874206B696E676669736865722074686520' AS TEXT) || body WHERE ID = " +
                           QByteArray::number(id);
    const bool done = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

struct Place
{
    int position;
    qint64 id;
    int start;
    friend bool operator==(const Place&, const Place&) = default;
};

QStringList Named(const QVector<Place>& places)
{
    QStringList names;
    for (const Place& place : places)
        names << QStringLiteral("%1:%2@%3").arg(place.position).arg(place.id).arg(place.start);
    return names;
}

struct Scanned
{
    QVector<Place> places;
    int sections = 0;
    bool narrowed = false;
    int rowsSearched = 0;
};

Scanned Scan(BookDatabase& database, const QVector<qint64>& ids, bool wholeTable,
             const QString& text, PlaceScan::Extent extent)
{
    PlaceScan scan(database, ids, wholeTable, text, extent);
    QVector<FoundPlace> found;
    int steps = 0;
    while (!scan.atEnd() && ++steps < 1000000)
        scan.scan(32, found);
    Scanned result;
    for (const FoundPlace& place : found) {
        result.places.append({place.position, place.id, place.start});
        if (place.length != text.size())
            result.places.append({-1, -1, -1});
    }
    if (!scan.error().isEmpty())
        result.places.append({-2, -2, -2});
    result.sections = scan.sectionCount();
    result.narrowed = scan.narrowedByIndex();
    result.rowsSearched = scan.rowsSearched();
    return result;
}

// Find's page search over every paragraph as the page composes it.
QVector<Place> PageSearch(BookDatabase& database, const QVector<qint64>& ids, const QString& text,
                          PlaceScan::Extent extent)
{
    std::map<qint64, QString> paragraphs;
    SqliteStatement statement = database.statement(QStringLiteral("SELECT ID, roman, body FROM "
                                                                  "tblMain"));
    while (statement.next() == SqliteStatement::Step::Row)
        paragraphs[statement.integer(0)] = ComposeSection(statement.value(1), statement.value(2));
    QVector<Place> places;
    for (int position = 0; position < ids.size(); ++position) {
        const QString& paragraph = paragraphs[ids[position]];
        for (int at = FindInPage(paragraph, text); at >= 0;
             at = FindInPage(paragraph, text, at + int(text.size()))) {
            places.append({position, ids[position], at});
            if (extent == PlaceScan::Extent::FirstPlaces)
                break;
        }
    }
    return places;
}

QVector<qint64> IdsOf(BookDatabase& database, const QString& sql)
{
    QVector<qint64> ids;
    SqliteStatement statement = database.statement(sql);
    while (statement.next() == SqliteStatement::Step::Row)
        ids.append(statement.integer(0));
    return ids;
}

} // namespace

class FindAllIndexTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theIndexChangesNothingButTheRowsSearched_data();
    void theIndexChangesNothingButTheRowsSearched();
    void trigramsOfATextKeepToLettersThatFoldAlike_data();
    void trigramsOfATextKeepToLettersThatFoldAlike();

private:
    struct Book
    {
        QString path;
        std::unique_ptr<BookDatabase> scanned;
        std::unique_ptr<BookDatabase> indexed;
        QVector<qint64> ids;
    };
    QTemporaryDir m_dir;
    std::map<int, Book> m_books;
};

void FindAllIndexTest::initTestCase()
{
    PrepareTestEnvironment();
    QVERIFY(m_dir.isValid());
    for (const int scale : {1, 100}) {
        Book& book = m_books[scale];
        book.path = m_dir.filePath(QStringLiteral("x%1/Veldrona.mdb").arg(scale));
        QVERIFY(QDir().mkpath(QFileInfo(book.path).path()));
        const QVector<BookRow> rows = WithTrickyTexts(
            scale == 1 ? SampleBookRows() : GeneratedBookRows(SectionCount * scale));
        QCOMPARE(WriteBook(book.path, rows), QString());
        QVERIFY(SpoilBody(book.path, 9));
        book.scanned = BookDatabase::open(book.path).database;
        book.indexed = BookDatabase::open(book.path).database;
        QVERIFY(book.scanned && book.indexed);
        book.indexed->startSearchIndex(m_dir.filePath(QStringLiteral("cache")));
        book.ids = IdsOf(*book.scanned, QStringLiteral("SELECT ID FROM tblMain ORDER BY ID"));
        QCOMPARE(book.ids.size(), rows.size());
    }
    for (auto& [scale, book] : m_books) {
        book.indexed->searchIndex().waitForBuild();
        QVERIFY2(book.indexed->searchIndex().isReady(), qPrintable(QString::number(scale)));
        QVERIFY(!book.scanned->searchIndex().isReady());
    }
}

void FindAllIndexTest::theIndexChangesNothingButTheRowsSearched_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");
    // Only the rows the index names and the numerals holding the text are
    // read; otherwise the index is not asked, or names too many rows to help.
    QTest::addColumn<bool>("narrowed");
    const bool no = false;
    const bool yes = true;
    const std::pair<const char*, bool> texts[] = {
        {"the", no},                             // in nearly every section: all are read
        {"light", yes},                          // a theme
        {"LIGHT", yes},                          // capitals
        {"of the", no},                          // a blank inside; in most sections
        {"kingfisher", yes},                     // rare, with "k" and "s"
        {"kindles", yes},                        // rare, and in a numeral
        {"seeks", yes},                          // U+017F could make it, and in a numeral
        {"zebra", yes},                          // nowhere
        {"Quetzalcoatl", yes},                   // nowhere
        {"xvi", yes},                            // in numerals only
        {"sun", yes},                            // U+017F in one body
        {"seer", yes},                           // U+017F alone in a body
        {"kinsman", yes},                        // U+212A alone in a body
        {"king's", yes},                         // U+212A in one body
        {"\u00E9cole", yes},                     // É
        {"\u03BB\u03CC\u03B3\u03BF\u03C3", yes}, // final sigma in the body
        {"\u039B\u038C\u0393\u039F\u03A3", yes},
        {"istanbul", yes}, // İ folds to itself: no place
        {"\u0130stanbul", yes},
        {"stra\u00DFe", yes}, // ẞ folds to ß, "ss" does not
        {"STRASSE", yes},
        {"\u0432\u043E\u0442", no}, // U+1C80 folds to в, which the index keeps apart
        {"\"yes\"", yes},
        {"o'er", yes},
        {"*ig", yes},   // no wildcards in a place: a literal star
        {"light.", no}, // across the ". " after a numeral, or not
        {" the", no},   // a leading blank can start at that ". "
        {"ab", no},     // no trigram
        {"\U0001F600 s", no},
    };
    for (const int scale : {1, 100}) {
        for (const auto& [text, narrowed] : texts)
            QTest::addRow("%dx %s", scale, text) << scale << QString::fromUtf8(text) << narrowed;
    }
}

// The index only decides which rows are searched: the places are exactly the
// scan's, and exactly those Find's page search finds, in the set's order,
// for Find All's list, for the scroll bar's first places, and for a query's
// rows.
void FindAllIndexTest::theIndexChangesNothingButTheRowsSearched()
{
    QFETCH(int, scale);
    QFETCH(QString, text);
    QFETCH(bool, narrowed);
    Book& book = m_books[scale];
    for (const PlaceScan::Extent extent :
         {PlaceScan::Extent::EveryPlace, PlaceScan::Extent::FirstPlaces}) {
        const Scanned scanned = Scan(*book.scanned, book.ids, true, text, extent);
        const Scanned indexed = Scan(*book.indexed, book.ids, true, text, extent);
        QVERIFY(!scanned.narrowed);
        QCOMPARE(scanned.rowsSearched, int(book.ids.size()));
        QCOMPARE(indexed.narrowed, narrowed);
        if (indexed.narrowed)
            QVERIFY(indexed.rowsSearched * 2 <= int(book.ids.size()));
        const QVector<Place> expected = PageSearch(*book.scanned, book.ids, text, extent);
        QCOMPARE(Named(scanned.places), Named(expected));
        QCOMPARE(Named(indexed.places), Named(expected));
        QCOMPARE(indexed.sections, scanned.sections);
    }
    // A query's rows: every third section, in the set's order.
    QVector<qint64> query;
    for (qsizetype i = 0; i < book.ids.size(); i += 3)
        query.append(book.ids[i]);
    const Scanned scanned = Scan(*book.scanned, query, false, text, PlaceScan::Extent::EveryPlace);
    const Scanned indexed = Scan(*book.indexed, query, false, text, PlaceScan::Extent::EveryPlace);
    const QVector<Place> expected =
        PageSearch(*book.scanned, query, text, PlaceScan::Extent::EveryPlace);
    QCOMPARE(Named(scanned.places), Named(expected));
    QCOMPARE(Named(indexed.places), Named(expected));
}

void FindAllIndexTest::trigramsOfATextKeepToLettersThatFoldAlike_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("match");
    QTest::newRow("three letters") << QStringLiteral("the") << QStringLiteral("\"the\"");
    QTest::newRow("each trigram once")
        << QStringLiteral("abcabc") << QStringLiteral("\"abc\" AND \"bca\" AND \"cab\"");
    QTest::newRow("blanks and quotes")
        << QStringLiteral("a \"b") << QStringLiteral("\"a \"\"\" AND \" \"\"b\"");
    QTest::newRow("wildcards are letters") << QStringLiteral("*?#") << QStringLiteral("\"*?#\"");
    QTest::newRow("cut at U+0432") << QStringLiteral("ab\u0432cde") << QStringLiteral("\"cde\"");
    QTest::newRow("two letters") << QStringLiteral("ab") << QString();
    QTest::newRow("beyond the BMP") << QStringLiteral("a\U0001F600bc") << QString();
}

void FindAllIndexTest::trigramsOfATextKeepToLettersThatFoldAlike()
{
    QFETCH(QString, text);
    QFETCH(QString, match);
    const std::optional<QString> made = TrigramMatchOfText(text);
    QCOMPARE(made.has_value(), !match.isNull());
    if (made)
        QCOMPARE(*made, match);
}

QTEST_GUILESS_MAIN(FindAllIndexTest)
#include "tst_findallindex.moc"
