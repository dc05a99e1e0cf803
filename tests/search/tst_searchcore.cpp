/*
 * Checks the search code without any window, against a small book written once to a temporary
 * directory. Search texts and query boxes are turned into criteria or SQL, run through a
 * RecordSet, and judged by the list of row IDs that comes back, in order. The book is shared by
 * all tests, while init() gives each test and data row a new RecordSet, so a narrowed record
 * source or a moved position does not leak. The last tests, for hits within a page or a note, work
 * on plain strings and use no records.
 */
#include "SearchFixtureBook.h"
#include "book/file/BookDatabase.h"
#include "book/records/RecordSet.h"
#include "search/FindText.h"
#include "search/QueryBuilder.h"
#include "search/RecordSearch.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orisande;

using IdList = QList<qint64>;

class SearchCoreTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void bodyCriteriaFindExactlyTheJetMatches_data();
    void bodyCriteriaFindExactlyTheJetMatches();
    void noteCriteriaKeepBlanksAndIgnoreCase_data();
    void noteCriteriaKeepBlanksAndIgnoreCase();
    void queriesSelectTheRowsOfTheirCondition_data();
    void queriesSelectTheRowsOfTheirCondition();
    void searchesWalkOnlyTheQueryRows();
    void directionsStartFromTheCurrentRow();
    void aSearchThatFindsNothingLeavesTheRecordSetAlone();
    void pageHitsFollowTheSelection_data();
    void pageHitsFollowTheSelection();
    void noteHitStartsAtTheExactCase();

private:
    IdList allMatches(const QString& criteria);
    IdList queryRows(const QString& sql);

    // The order of these members matters. They are destroyed from the last to the first, so the
    // record set goes before the database it was built on, and the database before the directory
    // that holds its file.
    QTemporaryDir m_dir;
    std::unique_ptr<BookDatabase> m_database;
    std::unique_ptr<RecordSet> m_records;
    // Counts the calls of the after-change callback. Tests that rely on it set it to zero right
    // before the step they watch.
    int m_changes = 0;
};

void SearchCoreTest::initTestCase()
{
    test::PrepareTestEnvironment();
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("Veldrona.mdb"));
    // WriteBook gives back an error text, empty on success, so a failure prints its reason.
    QCOMPARE(WriteBook(path, test::SearchFixtureRows()), QString());
    BookOpenResult opened = BookDatabase::open(path);
    QVERIFY2(opened.database, qPrintable(opened.error));
    m_database = std::move(opened.database);
}

void SearchCoreTest::init()
{
    // Starts each run on the default record source and discards the SQL that queryRows() may have
    // set in the run before.
    m_records = std::make_unique<RecordSet>(*m_database);
    m_records->setAfterChange([this] { ++m_changes; });
    QVERIFY(m_records->Refresh());
    // Reset after Refresh(), so that loading the rows is not counted as a change made by the test.
    m_changes = 0;
}

// Collects the IDs of all hits by searching First once and then Next until nothing is found. This
// moves the record set and leaves it on the last hit.
IdList SearchCoreTest::allMatches(const QString& criteria)
{
    IdList ids;
    RecordSearchResult result = SearchRecords(*m_records, SearchDirection::First, criteria);
    while (result.found) {
        // SearchRecords only reports where the hit is. The record set must be moved there, or Next
        // would start from the same row again and the loop would not end.
        m_records->setBookmark(*result.found);
        ids << m_records->field(QStringLiteral("ID")).toLongLong();
        result = SearchRecords(*m_records, SearchDirection::Next, criteria);
    }
    // An empty list alone does not tell a search without hits from one that failed; the warning in
    // the log does.
    if (!result.error.isEmpty())
        qWarning("search error: %s", qPrintable(result.error));
    return ids;
}

// Makes the SQL the record source and reads its rows from first to last. The source stays in force
// afterwards, so later searches in the same test walk only these rows.
IdList SearchCoreTest::queryRows(const QString& sql)
{
    m_records->setRecordSource(sql);
    if (!m_records->Refresh()) {
        qWarning("query error: %s", qPrintable(m_records->lastError()));
        return {};
    }
    IdList ids;
    for (m_records->MoveFirst(); !m_records->EOF(); m_records->MoveNext())
        ids << m_records->field(QStringLiteral("id")).toLongLong();
    return ids;
}

void SearchCoreTest::bodyCriteriaFindExactlyTheJetMatches_data()
{
    QTest::addColumn<QString>("findText");
    QTest::addColumn<IdList>("ids");
    QTest::newRow("a word in small letters") << "grace" << IdList{1, 3, 12};
    QTest::newRow("the same word in capitals") << "GRACE" << IdList{1, 3, 12};
    QTest::newRow("end blanks are trimmed") << "  grace " << IdList{1, 3, 12};
    QTest::newRow("accented capital finds small letter") << "\u00c1RBOL" << IdList{6};
    QTest::newRow("apostrophe") << "God's" << IdList{3};
    QTest::newRow("apostrophe alone") << "'" << IdList{3, 9};
    QTest::newRow("quotation marks") << "\"yes\"" << IdList{4};
    // If the quotes ended the text early, the part after OR would be true for every row. Finding
    // none shows that the whole input was taken as text to look for.
    QTest::newRow("statement breaker stays text") << "x' OR 'a'='a" << IdList{};
    QTest::newRow("question mark is one character") << "gr?ce" << IdList{1, 3, 12};
    QTest::newRow("asterisk is any run") << "kn*power" << IdList{7};
    QTest::newRow("number sign is one digit") << "# days" << IdList{5};
    // Together with the next row this sets the two signs apart: "#%" finds rows 5 and 9, "5%" only
    // row 9. Row 5 therefore has a digit other than 5 before its percent sign.
    QTest::newRow("digit then percent") << "#%" << IdList{5, 9};
    QTest::newRow("percent is no wildcard") << "5%" << IdList{9};
    QTest::newRow("underscore is no wildcard") << "the_rest" << IdList{5};
    // Here "[[]" is a set holding only the opening bracket and the rest is plain text, so the
    // pattern looks for "[bracket]".
    QTest::newRow("bracketed bracket is literal") << "[[]bracket]" << IdList{5};
    QTest::newRow("unbalanced bracket is literal") << "[brack" << IdList{5};
    QTest::newRow("closing bracket alone") << "]" << IdList{5};
    QTest::newRow("set of letters") << "[xz]" << IdList{};
    // In brackets the question mark stands for itself. Bare, it would match any character and find
    // far more than row 5.
    QTest::newRow("bracketed question mark") << "[?]" << IdList{5};
    QTest::newRow("bracketed asterisk") << "star [*]" << IdList{5};
    QTest::newRow("nowhere") << "zebra" << IdList{};
    // Control characters never reach SQL: a NUL would cut the statement short.
    QTest::newRow("a NUL inside the word")
        << QString(QStringLiteral("gra") + QChar(u'\0') + QStringLiteral("ce")) << IdList{1, 3, 12};
    QTest::newRow("tab, escape and bell")
        << QString(QStringLiteral("\tgr\x1b") + QStringLiteral("ace\a")) << IdList{1, 3, 12};
}

void SearchCoreTest::bodyCriteriaFindExactlyTheJetMatches()
{
    QFETCH(QString, findText);
    QFETCH(IdList, ids);
    QCOMPARE(allMatches(FindTextCriteria(findText)), ids);
}

void SearchCoreTest::noteCriteriaKeepBlanksAndIgnoreCase_data()
{
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<IdList>("ids");
    QTest::newRow("other capitals") << "garden" << IdList{6, 7, 9};
    // Unlike the body search, this one does not trim: row 9 has "garden" without a blank behind it
    // and drops out.
    QTest::newRow("trailing blank counts") << "garden " << IdList{6, 7};
    QTest::newRow("apostrophe") << "it's" << IdList{5};
    // An asterisk matches any text, even an empty one, but not null. IDs such as 2 and 12 are
    // missing for that reason.
    QTest::newRow("asterisk matches every note but null ones")
        << "*" << IdList{1, 3, 4, 5, 6, 7, 8, 9, 11};
    QTest::newRow("a NUL after the text")
        << QString(QStringLiteral("garden") + QChar(u'\0')) << IdList{6, 7, 9};
}

void SearchCoreTest::noteCriteriaKeepBlanksAndIgnoreCase()
{
    QFETCH(QString, searchText);
    QFETCH(IdList, ids);
    QCOMPARE(allMatches(NoteSearchCriteria(searchText)), ids);
}

void SearchCoreTest::queriesSelectTheRowsOfTheirCondition_data()
{
    // Letter i of the connectors stands between box i and box i + 1: O means OR, and A means AND.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("connectors");
    QTest::addColumn<IdList>("ids");
    QTest::newRow("one box") << QStringList{"justice"} << "AAAAAA" << IdList{2, 3, 8};
    QTest::newRow("small letters AND capitals")
        << QStringList{"justice", "JUSTICE"} << "AAAAAA" << IdList{2, 3, 8};
    // AND binds tighter than OR in SQL, so this reads knowledge OR (mercy AND unity). The second
    // part adds row 8, while 6 and 7 come from "knowledge".
    QTest::newRow("a OR b AND c") << QStringList{"knowledge", "mercy", "unity"} << "OAAAAA"
                                  << IdList{6, 7, 8};
    // The connector in front of a filled box counts, and those of empty boxes are passed over.
    // Letter 2 is O, so rows 1, 3, 12 for "grace" join 2, 8, 11 for "mercy".
    QTest::newRow("boxes 0 and 3 by connector 2")
        << QStringList{"grace", "", "", "mercy"} << "AAOAAA" << IdList{1, 2, 3, 8, 11, 12};
    // Only letter 5, in front of box 6, decides: it is A, so {1, 3, 12} and {2, 3, 8} leave row 3.
    // The five O letters belong to empty boxes.
    QTest::newRow("box 6 by connector 5")
        << QStringList{"grace", "", "", "", "", "", "justice"} << "OOOOOA" << IdList{3};
    QTest::newRow("apostrophe and quotation mark")
        << QStringList{"God's", "\"yes\""} << "OAAAAA" << IdList{3, 4};
    QTest::newRow("pattern characters") << QStringList{"5%"} << "AAAAAA" << IdList{9};
    QTest::newRow("unbalanced bracket") << QStringList{"[brack"} << "AAAAAA" << IdList{5};
    // The second box holds nothing but a control character. With that removed it counts as empty
    // and adds no condition, so the rows are those of "justice" alone.
    QTest::newRow("a NUL and an escape in the boxes")
        << QStringList{QStringLiteral("just") + QChar(u'\0') + QStringLiteral("ice"),
                       QStringLiteral("\x1b")}
        << "AAAAAA" << IdList{2, 3, 8};
}

void SearchCoreTest::queriesSelectTheRowsOfTheirCondition()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, connectors);
    QFETCH(IdList, ids);
    QueryBoxTexts texts;
    // Boxes beyond the end of the list keep their empty text, so a data row names only as many as
    // it needs.
    for (int i = 0; i < boxes.size(); ++i)
        texts[i] = boxes.at(i);
    QueryConnectors joins;
    // The string must have a letter for every connector, even those of empty boxes, because at()
    // does not allow an index past the end.
    for (int i = 0; i < QueryConnectorCount; ++i)
        joins[i] = connectors.at(i) == QLatin1Char('O') ? QueryConnector::Or : QueryConnector::And;
    QCOMPARE(queryRows(QuerySql(texts, joins)), ids);
}

void SearchCoreTest::searchesWalkOnlyTheQueryRows()
{
    QueryBoxTexts texts;
    texts[0] = QStringLiteral("justice");
    QueryConnectors joins{};
    QCOMPARE(queryRows(QuerySql(texts, joins)), (IdList{2, 3, 8}));
    // Over the whole book "grace" finds rows 1, 3 and 12. Within the query rows 2, 3 and 8 only
    // row 3 is left.
    QCOMPARE(allMatches(FindTextCriteria(QStringLiteral("grace"))), IdList{3});
    QCOMPARE(allMatches(NoteSearchCriteria(QStringLiteral("unity"))), IdList{});
    QCOMPARE(allMatches(NoteSearchCriteria(QStringLiteral("grace"))), IdList{3});
}

void SearchCoreTest::directionsStartFromTheCurrentRow()
{
    const QString criteria = FindTextCriteria(QStringLiteral("light"));
    // Moves the record set to the hit and returns its ID, or returns 0 and does not move when
    // there is none. Because of that move, the position is set again before most of the searches
    // below.
    auto idOf = [this](const RecordSearchResult& result) -> qint64 {
        if (!result.found)
            return 0;
        m_records->setBookmark(*result.found);
        return m_records->field(QStringLiteral("ID")).toLongLong();
    };
    QVERIFY(m_records->FindFirst(QStringLiteral("ID = 7")));
    // From row 7 the nearest hits for "light" are 11 forwards and 1 backwards. The current row is
    // where the search starts and is not itself reported.
    QCOMPARE(idOf(SearchRecords(*m_records, SearchDirection::Next, criteria)), 11);
    QVERIFY(m_records->FindFirst(QStringLiteral("ID = 7")));
    QCOMPARE(idOf(SearchRecords(*m_records, SearchDirection::Previous, criteria)), 1);
    QVERIFY(m_records->FindFirst(QStringLiteral("ID = 7")));
    // First and Last take no account of the current row: from 7 the answer is 1, and from 1 it is
    // 11.
    QCOMPARE(idOf(SearchRecords(*m_records, SearchDirection::First, criteria)), 1);
    QVERIFY(m_records->FindFirst(QStringLiteral("ID = 1")));
    QCOMPARE(idOf(SearchRecords(*m_records, SearchDirection::Last, criteria)), 11);
    QVERIFY(m_records->FindFirst(QStringLiteral("ID = 7")));
    QCOMPARE(idOf(SearchRecords(*m_records, SearchDirection::First, criteria)), 1);
    // No new position is set here on purpose. The line before has moved to row 1, the first hit,
    // so nothing lies ahead of it and the result is 0.
    QCOMPARE(idOf(SearchRecords(*m_records, SearchDirection::Previous, criteria)), 0);
    QVERIFY(m_records->FindFirst(QStringLiteral("ID = 11")));
    QCOMPARE(idOf(SearchRecords(*m_records, SearchDirection::Next, criteria)), 0);
}

void SearchCoreTest::aSearchThatFindsNothingLeavesTheRecordSetAlone()
{
    QVERIFY(m_records->FindFirst(QStringLiteral("ID = 11")));
    // FindFirst may itself have called the callback, so the count starts only now.
    m_changes = 0;
    const RecordBookmark before = m_records->Bookmark();
    const RecordSearchResult result =
        SearchRecords(*m_records, SearchDirection::Next, FindTextCriteria(QStringLiteral("light")));
    QVERIFY(!result.found);
    QCOMPARE(result.error, QString());
    QCOMPARE(m_changes, 0);
    // The flag still tells of the successful FindFirst above. A search without a hit must not
    // touch it, nor the position compared next.
    QVERIFY(!m_records->NoMatch());
    QVERIFY(m_records->Bookmark() == before);
}

void SearchCoreTest::pageHitsFollowTheSelection_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<QString>("locate");
    QTest::addColumn<int>("hit"); // -1: none
    const QString page = QStringLiteral("Grace and grace and GRACE.\r\n\r\n");
    // Positions count from 0: the three words start at 0, 10 and 20. A selection start of 0 means
    // that no hit is selected yet, so the answer is none although the word follows.
    QTest::newRow("no hit selected yet") << page << 0 << "grace" << -1;
    QTest::newRow("from the first hit to the second") << page << 10 << "grace" << 20;
    QTest::newRow("after the last hit") << page << 20 << "grace" << -1;
    // The search begins one character behind the selection start. From 1 it finds the "a" at 2,
    // and from 2 it goes on to the one at 6, so the same hit is not returned twice.
    QTest::newRow("one letter walks each occurrence") << page << 1 << "a" << 2;
    QTest::newRow("one letter never repeats") << page << 2 << "a" << 6;
    // The blank must follow the word: at 10 it does, while the word at 20 is followed by a full
    // stop.
    QTest::newRow("trailing blank counts on the page") << page << 1 << "grace " << 10;
    QTest::newRow("accented letters ignore case")
        << QStringLiteral("x \u00e1rbol \u00c1RBOL") << 2 << QStringLiteral("\u00c1rbol") << 8;
    // The page has 30 characters, so this starts at 29, the last one, and the search must cope
    // with nothing being left behind it.
    QTest::newRow("selection near the end") << page << int(page.size()) - 1 << "grace" << -1;
}

void SearchCoreTest::pageHitsFollowTheSelection()
{
    QFETCH(QString, page);
    QFETCH(int, selectionStart);
    QFETCH(QString, locate);
    QFETCH(int, hit);
    const std::optional<int> found = NextHitInPage(page, selectionStart, locate);
    // No hit comes back as an empty optional, which is turned into the -1 used in the data rows.
    QCOMPARE(found.value_or(-1), hit);
}

void SearchCoreTest::noteHitStartsAtTheExactCase()
{
    // "Garden" at 2 differs in case and is passed over for "garden" at 15.
    QCOMPARE(NoteHitStart(QStringLiteral("a Garden and a garden"), QStringLiteral("garden")), 15);
    // With no hit in the exact case the result is 0, the start of the note, and not a negative
    // number.
    QCOMPARE(NoteHitStart(QStringLiteral("a GARDEN"), QStringLiteral("garden")), 0);
}

// Runs with a QCoreApplication only, which is enough because nothing here creates a widget.
QTEST_GUILESS_MAIN(SearchCoreTest)
#include "tst_searchcore.moc"
