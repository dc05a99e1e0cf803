#include "BookFixtures.h"
#include "book/file/BookDatabase.h"
#include "book/index/DistinctTrigrams.h"
#include "book/index/SearchIndex.h"
#include "book/index/TrigramQuery.h"
#include "book/jet/JetLike.h"
#include "book/jet/JetPattern.h"
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "book/reference/SampleBook.h"
#include "feast/FeastThemeSearch.h"
#include "search/FindText.h"
#include "search/QueryBuilder.h"
#include "search/RecordSearch.h"
#include "support/FoldingTexts.h"
#include "support/TestEnvironment.h"
#include "support/WriteNote.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

using namespace orisande;
using namespace orisande::test;

namespace {

QVector<qint64> QueryIds(BookDatabase& database, const QString& text)
{
    RecordSet records(database);
    QueryBoxTexts boxes;
    boxes[0] = text;
    records.setRecordSource(QuerySql(boxes, {}));
    if (!records.Refresh())
        return {-1};
    QVector<qint64> ids;
    for (int i = 0; i < records.RecordCount(); ++i)
        ids << records.idAt(i);
    return ids;
}

// The hits of a find walked from one end of the set, at most `most` of them.
QVector<qint64> FindWalk(BookDatabase& database, const QString& source, const QString& text,
                         bool forward, int most)
{
    RecordSet records(database);
    records.setRecordSource(source);
    if (!records.Refresh())
        return {-1};
    const QString criteria = FindTextCriteria(text);
    QVector<qint64> hits;
    bool ran = forward ? records.FindFirst(criteria) : records.FindLast(criteria);
    while (ran && !records.NoMatch() && hits.size() < most) {
        hits << records.Bookmark().id;
        ran = forward ? records.FindNext(criteria) : records.FindPrevious(criteria);
    }
    if (!ran)
        hits << -1;
    return hits;
}

// Waits, looking every millisecond, until the index is at this stage or past
// it; the time it took, or -1 when it was not reached within a minute.
double WaitForStage(const SearchIndex& index, SearchIndexStage stage)
{
    QElapsedTimer timer;
    timer.start();
    while (index.stage() < stage) {
        if (timer.elapsed() > 60000)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_SearchIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void indexedSearchesFindWhatScansFind_data();
    void indexedSearchesFindWhatScansFind();
    void theThemeSearchFindsWhatTheScanFinds_data();
    void theThemeSearchFindsWhatTheScanFinds();
    void aThemeSearchReadsABodyChangedSinceTheIndexWasMade();
    void anIndexOfAnotherBookLeavesTheThemeSearchToTheScan();
    void theTokenizerFoldsLikeTheMatcher();
    void eachTrigramOnceMakesTheSameIndex();
    void theBookIsLeftByteForByteAsItWas();
    void anIndexFileIsTheReadersAlone();
    void aChangedBodyIsScannedUntilTheIndexIsMadeAgain();
    void anOwnNoteKeepsTheIndexInUse();
    void aCacheThatCannotBeWrittenMeansScanning();
    void closingTheBookStopsTheIndexAtOnce_data();
    void closingTheBookStopsTheIndexAtOnce();

private:
    struct Book
    {
        QString path;
        std::unique_ptr<BookDatabase> scanned;
        std::unique_ptr<BookDatabase> indexed;
    };
    QTemporaryDir m_dir;
    std::map<int, Book> m_books;
};

void tst_SearchIndex::initTestCase()
{
    PrepareTestEnvironment();
    QVERIFY(m_dir.isValid());
    for (const int scale : {1, 100}) {
        Book& book = m_books[scale];
        book.path = m_dir.filePath(QStringLiteral("x%1/Veldrona.mdb").arg(scale));
        QVERIFY(QDir().mkpath(QFileInfo(book.path).path()));
        const QVector<BookRow> rows = WithFoldingTexts(
            scale == 1 ? SampleBookRows() : GeneratedBookRows(SectionCount * scale));
        QCOMPARE(WriteBook(book.path, rows), QString());
        book.scanned = BookDatabase::open(book.path).database;
        book.indexed = BookDatabase::open(book.path).database;
        QVERIFY(book.scanned && book.indexed);
        book.indexed->startSearchIndex(m_dir.filePath(QStringLiteral("cache")));
    }
    for (auto& [scale, book] : m_books) {
        book.indexed->searchIndex().waitForBuild();
        QVERIFY2(book.indexed->searchIndex().isReady(), qPrintable(QString::number(scale)));
    }
}

void tst_SearchIndex::indexedSearchesFindWhatScansFind_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("narrowed"); // the index narrows it down
    const std::pair<const char*, bool> texts[] = {
        {"grace", true},
        {"justice", true},                        // "s" of its own
        {"kingfisher", true},                     // "k" and "s"
        {"Quetzalcoatl", true},                   // in no section
        {"the", true},                            // in nearly all
        {"sun", true},                            // U+017F in one body
        {"king's", true},                         // U+212A in one body
        {"\u00E9cole", true},                     // É
        {"\u03BB\u03CC\u03B3\u03BF\u03C3", true}, // final sigma in the text
        {"\u039B\u038C\u0393\u039F\u03A3", true},
        {"istanbul", true}, // İ folds to itself: no hit
        {"\u0130stanbul", true},
        {"stra\u00DFe", true}, // ẞ folds to ß, "ss" does not
        {"STRASSE", true},
        {"\u0432\u043E\u0442", false}, // U+1C80 folds to в, not in the index
        {"\"yes\"", true},
        {"o'er", true},
        {"g?ace", true}, // "ace"
        {"g?a?e", false},
        {"me*cy", false},
        {"*[lm]ight", true},
        {"ab", false},
        {"#", false},
    };
    for (const int scale : {1, 100}) {
        for (const auto& [text, narrowed] : texts)
            QTest::addRow("%dx %s", scale, text) << scale << QString::fromUtf8(text) << narrowed;
    }
}

// The index only narrows a search down; what the search finds is exactly
// what a scan of every body finds, in the same order.
void tst_SearchIndex::indexedSearchesFindWhatScansFind()
{
    QFETCH(int, scale);
    QFETCH(QString, text);
    QFETCH(bool, narrowed);
    Book& book = m_books[scale];
    QCOMPARE(book.indexed->searchIndex().matchFor(FindTextCriteria(text)).has_value(), narrowed);

    const QVector<qint64> scannedQuery = QueryIds(*book.scanned, text);
    QCOMPARE(QueryIds(*book.indexed, text), scannedQuery);
    for (const bool forward : {true, false}) {
        // The find meets the rows of the query, in the order of its walk.
        QVector<qint64> expected = scannedQuery;
        if (!forward)
            std::reverse(expected.begin(), expected.end());
        expected.resize(qMin<qsizetype>(20, expected.size()));
        const QVector<qint64> scanned = FindWalk(*book.scanned, BookTableName, text, forward, 20);
        QCOMPARE(scanned, expected);
        QCOMPARE(FindWalk(*book.indexed, BookTableName, text, forward, 20), scanned);
    }
    // A find within a query's rows.
    QueryBoxTexts boxes;
    boxes[0] = QStringLiteral("and");
    const QString query = QuerySql(boxes, {});
    QCOMPARE(FindWalk(*book.indexed, query, text, true, 20),
             FindWalk(*book.scanned, query, text, true, 20));
    QCOMPARE(FindWalk(*book.indexed, query, text, false, 20),
             FindWalk(*book.scanned, query, text, false, 20));
}

void tst_SearchIndex::theThemeSearchFindsWhatTheScanFinds_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("narrowed"); // the index narrows it down
    const std::pair<const char*, bool> themes[] = {
        {"mercy", true},
        {"Justice", true},
        {"kingfisher", true},
        {"Quetzalcoatl", true}, // in no section
        {"the", true},
        {"sun", true},    // U+017F in one body
        {"king's", true}, // U+212A in one body
        {"\u00E9cole", true},
        {"\u03BB\u03CC\u03B3\u03BF\u03C3", true}, // final sigma in the text
        {"\u039B\u038C\u0393\u039F\u03A3", true},
        {"istanbul", true},
        {"\u0130stanbul", true},
        {"stra\u00DFe", true},
        {"STRASSE", true},
        {"\u0432\u043E\u0442", false}, // U+1C80 folds to it, the index keeps it apart
        {"\"yes\"", true},
        {"o'er", true},
        {"g?ace", true},
        {"me*cy", false},
        {"[lm]ight", true},
        {"ab", false},
        {"#", false},
    };
    for (const int scale : {1, 100}) {
        for (const auto& [theme, narrowed] : themes)
            QTest::addRow("%dx %s", scale, theme) << scale << QString::fromUtf8(theme) << narrowed;
    }
}

// The wizard searches its own connection to the book with the main window's
// index: it finds the sections a scan finds, in the same order.
void tst_SearchIndex::theThemeSearchFindsWhatTheScanFinds()
{
    QFETCH(int, scale);
    QFETCH(QString, theme);
    QFETCH(bool, narrowed);
    Book& book = m_books[scale];
    SearchIndex& index = book.indexed->searchIndex();
    const QString pattern = QLatin1Char('*') + theme + QLatin1Char('*');
    QCOMPARE(index.matchFor(QStringLiteral("body LIKE ") + SqlQuote(pattern)).has_value(),
             narrowed);

    const ThemeSearchResult scanned = FindThemeSections(*book.scanned, theme);
    QCOMPARE(scanned.error, QString());
    QVERIFY(std::is_sorted(scanned.ids.cbegin(), scanned.ids.cend()));
    QCOMPARE(scanned.ids, QueryIds(*book.scanned, theme)); // the record set's own search
    const ThemeSearchResult indexed = FindThemeSections(*book.scanned, theme, &index);
    QCOMPARE(indexed.error, QString());
    QCOMPARE(indexed.ids, scanned.ids);
}

// Another program adds the theme to a body: the index is not used until it
// has been made anew, and the theme search finds the section all along.
void tst_SearchIndex::aThemeSearchReadsABodyChangedSinceTheIndexWasMade()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, SampleBookRows()), QString());
    auto main = BookDatabase::open(path).database;
    auto wizard = BookDatabase::open(path).database;
    QVERIFY(main && wizard);
    SearchIndex& index = main->searchIndex();
    main->startSearchIndex(dir.filePath(QStringLiteral("cache")));
    index.waitForBuild();
    QVERIFY(index.isReady());
    const QString theme = QStringLiteral("zanzibar");
    QCOMPARE(FindThemeSections(*wizard, theme, &index).ids, QVector<qint64>());

    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "UPDATE tblMain SET body = body || ' Zanzibar' WHERE ID = 42",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(other);

    QCOMPARE(FindThemeSections(*wizard, theme, &index).ids, QVector<qint64>{42});
    index.waitForBuild();
    QVERIFY(index.isReady());
    QCOMPARE(FindThemeSections(*wizard, theme, &index).ids, QVector<qint64>{42});
}

// An index handed over with another book's connection is not asked.
void tst_SearchIndex::anIndexOfAnotherBookLeavesTheThemeSearchToTheScan()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QVector<BookRow> rows = SampleBookRows();
    rows[2].body = rows[2].body.toString() + QStringLiteral(" Zanzibar");
    QCOMPARE(WriteBook(path, rows), QString());
    auto other = BookDatabase::open(path).database;
    QVERIFY(other);
    SearchIndex& sampleIndex = m_books[1].indexed->searchIndex();
    QVERIFY(sampleIndex.isReady());
    QCOMPARE(FindThemeSections(*other, QStringLiteral("zanzibar"), &sampleIndex).ids,
             QVector<qint64>{rows[2].id});
}

// Every character the index makes trigrams of: the tokenizer takes each
// character of its case folding for one and the same.
void tst_SearchIndex::theTokenizerFoldsLikeTheMatcher()
{
    std::map<char32_t, std::vector<char32_t>> byFolding;
    for (char32_t c = 1; c < 0x110000; ++c) {
        if (c < 0xD800 || c > 0xDFFF)
            byFolding[QChar::toCaseFolded(c)].push_back(c);
    }
    std::vector<std::vector<char32_t>> classes;
    for (auto& [folded, members] : byFolding) {
        if (std::any_of(members.begin(), members.end(), FoldsAlikeInTrigramIndex))
            classes.push_back(members);
    }
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                          "CREATE VIRTUAL TABLE t USING fts5(x, tokenize='trigram');"
                          "CREATE VIRTUAL TABLE v USING fts5vocab(t, instance);",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    QCOMPARE(
        sqlite3_prepare_v2(db, "INSERT INTO t (rowid, x) VALUES (?1, ?2)", -1, &insert, nullptr),
        SQLITE_OK);
    for (const auto& members : classes) {
        for (const char32_t c : members) {
            const QByteArray three = QString::fromUcs4(&c, 1).repeated(3).toUtf8();
            sqlite3_bind_int64(insert, 1, c);
            sqlite3_bind_text(insert, 2, three.constData(), int(three.size()), SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    std::map<char32_t, QString> tokenOf;
    sqlite3_stmt* terms = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT doc, term FROM v", -1, &terms, nullptr), SQLITE_OK);
    while (sqlite3_step(terms) == SQLITE_ROW)
        tokenOf[char32_t(sqlite3_column_int64(terms, 0))] =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(terms, 1)));
    sqlite3_finalize(terms);
    sqlite3_close(db);
    for (const auto& members : classes) {
        for (const char32_t c : members)
            QVERIFY2(tokenOf[c] == tokenOf[members.front()],
                     qPrintable(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0'))));
    }
    QVERIFY(!FoldsAlikeInTrigramIndex(0x0432)); // U+1C80 folds to it, the tokenizer keeps it
}

namespace {

// The pages of an index of these texts made on a connection of its own,
// through the tokenizer that hands each trigram of a text over once or
// through SQLite's own.
QList<QByteArray> IndexPages(const QStringList& texts, bool eachOnce)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return {};
    QList<QByteArray> pages;
    if ((!eachOnce || HandEachTrigramOnce(db)) &&
        sqlite3_exec(db,
                     "CREATE VIRTUAL TABLE bodies USING fts5(body, tokenize = 'trigram', detail "
                     "= none, content = '', columnsize = 0)",
                     nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO bodies (rowid, body) VALUES (?1, ?2)", -1, &insert,
                           nullptr);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QByteArray text = texts[i].toUtf8();
            sqlite3_bind_int64(insert, 1, i + 1);
            sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "INSERT INTO bodies (bodies) VALUES ('optimize')", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* select = nullptr;
        // Record 1 holds the count of tokens for ranking, which the index is not used for.
        sqlite3_prepare_v2(db, "SELECT id, block FROM bodies_data WHERE id <> 1 ORDER BY id", -1,
                           &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            pages << QByteArray::number(sqlite3_column_int64(select, 0)) + ':' +
                         QByteArray(static_cast<const char*>(sqlite3_column_blob(select, 1)),
                                    sqlite3_column_bytes(select, 1));
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return pages;
}

// How many times the trigram "aaa" of "aaaaaa" is indexed in a table that
// keeps every position, on a connection with the tokenizer or without.
int IndexedRepeats(bool eachOnce)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return -1;
    int count = -1;
    if ((!eachOnce || HandEachTrigramOnce(db)) &&
        sqlite3_exec(db,
                     "CREATE VIRTUAL TABLE t USING fts5(body, tokenize = 'trigram'); CREATE "
                     "VIRTUAL TABLE v USING fts5vocab(t, 'instance'); INSERT INTO t VALUES "
                     "('aaaaaa')",
                     nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM v WHERE term = 'aaa'", -1, &select, nullptr);
        if (sqlite3_step(select) == SQLITE_ROW)
            count = sqlite3_column_int(select, 0);
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return count;
}

} // namespace

// The index is made through a tokenizer of the program's that drops the
// repeats of a trigram within a text: it makes the very pages SQLite's own
// trigram tokenizer makes (an index with detail=none keeps no positions),
// for texts of every script the books hold, but for the count of tokens.
void tst_SearchIndex::eachTrigramOnceMakesTheSameIndex()
{
    QCOMPARE(IndexedRepeats(false), 4);
    QCOMPARE(IndexedRepeats(true), 1); // it is the one in use

    QStringList texts;
    for (const BookRow& row : WithFoldingTexts(SampleBookRows()))
        texts << row.body.toString();
    texts << FoldingTexts();
    texts << QStringLiteral("\u13A0\u13A1\u13A2\u13A0\u13A1\u13A2 \u4E00\u4E8C\u4E09\u4E00\u4E8C"
                            "\u4E09 \U0001F600\U0001F601\U0001F602\U0001F600\U0001F601\U0001F602");
    texts << QString() << QStringLiteral("ab") << QStringLiteral("aaaaaaaaaaaaaaaaaaaa");
    const QList<QByteArray> ownPages = IndexPages(texts, false);
    QVERIFY(ownPages.size() > 2);
    QCOMPARE(IndexPages(texts, true), ownPages);
}

// Opening a book made elsewhere, indexing it and searching it, its bodies
// and its notes, leaves its file as it was, byte for byte.
void tst_SearchIndex::theBookIsLeftByteForByteAsItWas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QStringList sql = {QStringLiteral("CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, page "
                                      "INTEGER, roman TEXT, body TEXT, note TEXT)")};
    for (const BookRow& row : SampleBookRows()) {
        sql << QStringLiteral("INSERT INTO tblMain VALUES (%1, %2, %3, %4, %5)")
                   .arg(row.id)
                   .arg(row.page.toInt())
                   .arg(SqlQuote(row.roman.toString()), SqlQuote(row.body.toString()),
                        row.id % 20 == 0 ? SqlQuote(QStringLiteral("a note on grace"))
                                         : QStringLiteral("NULL"));
    }
    QCOMPARE(WriteRawDatabase(path, sql), QString());
    const QByteArray before = FileBytes(path);
    QVERIFY(!before.isEmpty());
    {
        auto database = BookDatabase::open(path).database;
        QVERIFY(database);
        database->startSearchIndex(dir.filePath(QStringLiteral("cache")));
        database->searchIndex().waitForBuild();
        QVERIFY(database->searchIndex().isReady());
        RecordSet records(*database);
        QVERIFY(records.Refresh());
        QVERIFY(records.FindFirst(FindTextCriteria(QStringLiteral("mercy"))));
        QVERIFY(!records.NoMatch());
        QVERIFY(records.FindNext(FindTextCriteria(QStringLiteral("Quetzalcoatl"))));
        QVERIFY(records.NoMatch());
        QVERIFY(SearchNotes(records, SearchDirection::First, QStringLiteral("grace")).found);
        QVERIFY(!QueryIds(*database, QStringLiteral("light")).isEmpty());
        QVERIFY(records.setBookmark({160, true}));
        QVERIFY(records.field(QStringLiteral("note")).isValid());
    }
    QCOMPARE(FileBytes(path), before);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("Veldrona.mdb*")}, QDir::Files),
             QStringList{QStringLiteral("Veldrona.mdb")});
}

void tst_SearchIndex::anIndexFileIsTheReadersAlone()
{
    const QString folder = m_dir.filePath(QStringLiteral("cache"));
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), 2); // one for each book, nothing left beside them
    for (const QString& file : files) {
        QCOMPARE(::stat(QFile::encodeName(folder + QLatin1Char('/') + file).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }
}

// Another program changes a body: the index is out of use at once (the scan
// finds the new text), and in use again once it has been made anew.
void tst_SearchIndex::aChangedBodyIsScannedUntilTheIndexIsMadeAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, SampleBookRows()), QString());
    auto database = BookDatabase::open(path).database;
    QVERIFY(database);
    database->startSearchIndex(dir.filePath(QStringLiteral("cache")));
    database->searchIndex().waitForBuild();
    QVERIFY(database->searchIndex().isReady());
    const QString word = QStringLiteral("zanzibar");
    QCOMPARE(FindWalk(*database, BookTableName, word, true, 5), QVector<qint64>());

    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "UPDATE tblMain SET body = body || ' Zanzibar' WHERE ID = 99",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(other);

    QVERIFY(!database->searchIndex().matchFor(FindTextCriteria(word)));
    QCOMPARE(FindWalk(*database, BookTableName, word, true, 5), QVector<qint64>{99});
    database->searchIndex().waitForBuild();
    QVERIFY(database->searchIndex().isReady());
    QVERIFY(database->searchIndex().matchFor(FindTextCriteria(word)));
    QCOMPARE(FindWalk(*database, BookTableName, word, true, 5), QVector<qint64>{99});
    QCOMPARE(QueryIds(*database, word), QVector<qint64>{99});
}

void tst_SearchIndex::anOwnNoteKeepsTheIndexInUse()
{
    BookDatabase& database = *m_books[1].indexed;
    QVERIFY(database.searchIndex().isReady());
    QCOMPARE(WriteNote(database, 5, QStringLiteral("a note of mine")), QString());
    QVERIFY(database.searchIndex().isReady());
    QCOMPARE(WriteNote(database, 5, QString()), QString());
    QVERIFY(database.searchIndex().isReady());
}

void tst_SearchIndex::aCacheThatCannotBeWrittenMeansScanning()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, SampleBookRows()), QString());
    // A file where the folder would be: it cannot be made, whoever runs the test.
    QFile blocker(dir.filePath(QStringLiteral("cache")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto database = BookDatabase::open(path).database;
    QVERIFY(database);
    database->startSearchIndex(dir.filePath(QStringLiteral("cache/orisande")));
    database->searchIndex().waitForBuild();
    QVERIFY(!database->searchIndex().isReady());
    QCOMPARE(FindWalk(*database, BookTableName, QStringLiteral("kingfisher"), true, 5),
             QVector<qint64>{77});
}

void tst_SearchIndex::closingTheBookStopsTheIndexAtOnce_data()
{
    QTest::addColumn<int>("stage");
    QTest::addRow("while the bodies are read into it") << int(SearchIndexStage::Writing);
    QTest::addRow("during its final merge") << int(SearchIndexStage::Merging);
}

// The book is closed (as the program closes it) while its index is being
// made: the close does not wait for the index, and the half-made file is
// gone, so no later open can take it for an index.
void tst_SearchIndex::closingTheBookStopsTheIndexAtOnce()
{
    QFETCH(int, stage);
    const QString& path = m_books[100].path;
    QTemporaryDir cache;
    // The time the final merge takes when it is left to finish.
    double mergeMs = 0;
    {
        auto database = BookDatabase::open(path).database;
        QVERIFY(database);
        database->startSearchIndex(cache.path());
        QVERIFY(WaitForStage(database->searchIndex(), SearchIndexStage::Merging) >= 0);
        mergeMs = WaitForStage(database->searchIndex(), SearchIndexStage::Ended);
        QVERIFY(mergeMs >= 0);
        QVERIFY(database->searchIndex().isReady());
    }
    for (const QString& file : QDir(cache.path()).entryList(QDir::Files))
        QVERIFY(QFile::remove(cache.filePath(file)));

    auto database = BookDatabase::open(path).database;
    QVERIFY(database);
    database->startSearchIndex(cache.path());
    QVERIFY(WaitForStage(database->searchIndex(), SearchIndexStage(stage)) >= 0);
    if (SearchIndexStage(stage) == SearchIndexStage::Writing)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QCOMPARE(database->searchIndex().stage(), SearchIndexStage(stage));
    QElapsedTimer close;
    close.start();
    database.reset();
    const double closeMs = double(close.nsecsElapsed()) / 1e6;
    QVERIFY2(
        closeMs < mergeMs / 2,
        qPrintable(
            QStringLiteral("the close took %1 ms, the merge %2 ms").arg(closeMs).arg(mergeMs)));
    QCOMPARE(QDir(cache.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The next open makes the index whole.
    database = BookDatabase::open(path).database;
    QVERIFY(database);
    database->startSearchIndex(cache.path());
    database->searchIndex().waitForBuild();
    QVERIFY(database->searchIndex().isReady());
    QCOMPARE(QueryIds(*database, QStringLiteral("kingfisher")),
             QueryIds(*m_books[100].scanned, QStringLiteral("kingfisher")));
}

QTEST_GUILESS_MAIN(tst_SearchIndex)
#include "tst_searchindex.moc"
