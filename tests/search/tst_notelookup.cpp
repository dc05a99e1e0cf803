// The note search reads the book's notes from memory: it must find what the
// engine's own condition finds, and never miss what another program wrote.
#include "SearchFixtureBook.h"
#include "book/file/BookDatabase.h"
#include "book/records/RecordSet.h"
#include "search/FindText.h"
#include "search/RecordSearch.h"
#include "support/LockingProgram.h"
#include "support/TestEnvironment.h"
#include "support/WriteNote.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace orisande;
using namespace orisande::test;

using IdList = QList<qint64>;

namespace {

// SQL run on the book through a connection of its own, before the test opens it.
QString RunSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    QString error;
    // Without the create flag a missing book is an error, not a new empty file. The message
    // belongs to the connection, so it is copied before the close, which is also due after a
    // failed open.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return error;
}

// Notes of every kind a book made elsewhere may hold: numbers, a blob that is
// no valid UTF-8, an empty text, letters that fold to ASCII ones.
const char* const UnusualNotes =
    "UPDATE tblMain SET note = 42 WHERE ID = 2;"
    "UPDATE tblMain SET note = 2.5 WHERE ID = 8;"
    "UPDATE tblMain SET note = X'FF67617264656E' WHERE ID = 10;"
    "UPDATE tblMain SET note = '' WHERE ID = 12;"
    "UPDATE tblMain SET note = 'The \xC5\xBFun at 5 \xE2\x84\xAA' WHERE ID = 1;"
    "UPDATE tblMain SET note = 'Caf\xC3\xA9 in the GARDEN' WHERE ID = 11;";

// Gives 0 when nothing was found, and also when the search failed, so a test that must tell the
// two apart looks at the result's error itself.
qint64 IdOf(const RecordSearchResult& result)
{
    return result.found ? result.found->id : 0;
}

} // namespace

class NoteLookupTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void findsWhatTheEnginesConditionFinds_data();
    void findsWhatTheEnginesConditionFinds();
    void findsWhatAnotherProgramWrote();
    void waitsForAProgramThatHoldsTheBook();
    void aBookInWalModeIsReadAtEverySearch();
    void findsTheProgramsOwnWrites();

private:
    bool open();
    // Every hit, walking from the first (or the last) row with Next (or Previous).
    template <typename Search> IdList walk(bool forward, Search search);

    // Destruction runs from the bottom up: the record set, built on the database, goes first, then
    // the database, and last the folder with the book in it. cleanup() keeps the same order.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<BookDatabase> m_database;
    std::unique_ptr<RecordSet> m_records;
};

void NoteLookupTest::initTestCase()
{
    PrepareTestEnvironment();
}

void NoteLookupTest::init()
{
    // Every test gets a freshly written book, since the tests change its notes.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(m_path, SearchFixtureRows()), QString());
}

void NoteLookupTest::cleanup()
{
    m_records.reset();
    m_database.reset();
    m_dir.reset();
}

// Left to each test rather than done in init(), so that a test can first alter the file with
// RunSql().
bool NoteLookupTest::open()
{
    BookOpenResult opened = BookDatabase::open(m_path);
    if (!opened.database) {
        qWarning("%s", qPrintable(opened.error));
        return false;
    }
    m_database = std::move(opened.database);
    m_records = std::make_unique<RecordSet>(*m_database);
    return m_records->Refresh();
}

// Makes each hit the current record, so that the following Next or Previous goes on from there.
// The ids come in the order of the walk. A search that ends in an error adds -1, which keeps a
// failed walk apart from one that ran out of hits.
template <typename Search> IdList NoteLookupTest::walk(bool forward, Search search)
{
    IdList ids;
    RecordSearchResult result = search(forward ? SearchDirection::First : SearchDirection::Last);
    // The limit of 50 hits ends the walk even if a search keeps returning the same record.
    while (result.found && ids.size() < 50) {
        if (!m_records->setBookmark(*result.found))
            break;
        ids << result.found->id;
        result = search(forward ? SearchDirection::Next : SearchDirection::Previous);
    }
    if (!result.error.isEmpty())
        ids << -1;
    return ids;
}

void NoteLookupTest::findsWhatTheEnginesConditionFinds_data()
{
    QTest::addColumn<QString>("recordSource");
    QTest::addColumn<QString>("searchText");
    // Besides plain words, these hold characters a pattern could take as wildcards, a quote that
    // SQL text must escape, and numbers to meet the notes stored as numbers.
    const QStringList texts = {
        QStringLiteral("garden"),
        QStringLiteral("garden "),
        QStringLiteral("GARDEN"),
        QStringLiteral("it's"),
        QStringLiteral("*"),
        QStringLiteral("42"),
        QStringLiteral("2.5"),
        QStringLiteral("#"),
        QStringLiteral("g?rden"),
        QStringLiteral("[a-c]"),
        QStringLiteral("sun at 5 k"),
        QString::fromUtf8("CAF\xC3\x89"),
        QStringLiteral("garden") + QChar(u'\0'),
        QStringLiteral("not in any note"),
    };
    // The second source leaves out row 7 and sorts by page downwards, so the search has to respect
    // the record set's own rows and order, not just the table's.
    const QStringList sources = {
        QStringLiteral("tblMain"),
        QStringLiteral("SELECT ID FROM tblMain WHERE ID <> 7 ORDER BY page DESC, ID"),
    };
    // The size in the row name tells apart texts that print alike: the one ending in a null
    // character shows as "garden" (7), the plain one as "garden" (6).
    for (const QString& source : sources) {
        for (const QString& text : texts)
            QTest::addRow("\"%s\" (%d) in %s", qPrintable(text), int(text.size()),
                          qPrintable(source.left(12)))
                << source << text;
    }
}

void NoteLookupTest::findsWhatTheEnginesConditionFinds()
{
    QFETCH(QString, recordSource);
    QFETCH(QString, searchText);
    QCOMPARE(RunSql(m_path, UnusualNotes), QString());
    QVERIFY(open());
    // open() has already loaded the default source; the Refresh() after this loads the rows of the
    // chosen one.
    m_records->setRecordSource(recordSource);
    QVERIFY(m_records->Refresh());
    const QString criteria = NoteSearchCriteria(searchText);
    for (const bool forward : {true, false}) {
        // The criteria search supplies the expected ids, so none are written down here; both walks
        // run over the same record set.
        const IdList expected = walk(forward, [&](SearchDirection direction) {
            return SearchRecords(*m_records, direction, criteria);
        });
        // Had both searches failed, their lists could be equal, each with its -1, and the
        // comparison below would pass.
        QVERIFY(!expected.contains(-1));
        const IdList found = walk(forward, [&](SearchDirection direction) {
            return SearchNotes(*m_records, direction, searchText);
        });
        QCOMPARE(found, expected);
    }
}

void NoteLookupTest::findsWhatAnotherProgramWrote()
{
    QVERIFY(open());
    const QString text = QStringLiteral("heliotrope");
    // This first search comes before any foreign write, so notes kept from it would be out of date
    // in the searches below.
    QCOMPARE(IdOf(SearchNotes(*m_records, SearchDirection::First, text)), 0);
    const auto otherProgramRuns = [this](const QString& sql) {
        LockingProgram other(m_path, sql);
        return other.isLocked() && other.release(true);
    };
    // A new note; a changed one, and one changed to a text of the same
    // length; a removed one.
    QVERIFY(
        otherProgramRuns(QStringLiteral("UPDATE tblMain SET note = 'Heliotrope' WHERE ID = 10")));
    QCOMPARE(IdOf(SearchNotes(*m_records, SearchDirection::First, text)), 10);
    // 'Heliotrope' and 'Hyacinth!!' both have ten characters, so comparing lengths would not
    // reveal the change to row 10.
    QVERIFY(
        otherProgramRuns(QStringLiteral("UPDATE tblMain SET note = 'heliotropE' WHERE ID = 4;"
                                        "UPDATE tblMain SET note = 'Hyacinth!!' WHERE ID = 10")));
    QCOMPARE(IdOf(SearchNotes(*m_records, SearchDirection::Last, text)), 4);
    QVERIFY(otherProgramRuns(QStringLiteral("UPDATE tblMain SET note = NULL WHERE ID = 4")));
    // The whole result is kept because IdOf() would give 0 for a failed search too; here the note
    // must be gone and the error empty.
    const RecordSearchResult none = SearchNotes(*m_records, SearchDirection::First, text);
    QVERIFY(!none.found);
    QCOMPARE(none.error, QString());
}

void NoteLookupTest::waitsForAProgramThatHoldsTheBook()
{
    QVERIFY(open());
    const QString text = QStringLiteral("heliotrope");
    QCOMPARE(IdOf(SearchNotes(*m_records, SearchDirection::First, text)), 0);
    {
        // Its note is not committed: the book cannot be read until it is.
        LockingProgram other(m_path, QStringLiteral("UPDATE tblMain SET note = 'heliotrope' "
                                                    "WHERE ID = 10"));
        QVERIFY2(other.isLocked(), qPrintable(other.describe()));
        // A book that cannot be read must be reported as an error, not as a search without hits.
        const RecordSearchResult held = SearchNotes(*m_records, SearchDirection::First, text);
        QVERIFY(!held.found);
        QVERIFY(!held.error.isEmpty());
        // Lets go without committing, so the note never reaches the book and the next search must
        // find nothing, this time without an error.
        QVERIFY(other.release(false));
    }
    const RecordSearchResult after = SearchNotes(*m_records, SearchDirection::First, text);
    QVERIFY(!after.found);
    QCOMPARE(after.error, QString());
    // A note known to be in the book shows that the search works again after the failure.
    QCOMPARE(IdOf(SearchNotes(*m_records, SearchDirection::First, QStringLiteral("garden"))), 6);
}

void NoteLookupTest::aBookInWalModeIsReadAtEverySearch()
{
    // The journal mode is stored in the book, so the connection made by open() uses it too. In
    // this mode a commit goes to a separate log and may leave the main file untouched, so watching
    // that file alone could miss it.
    QCOMPARE(RunSql(m_path, "PRAGMA journal_mode = WAL"), QString());
    QVERIFY(open());
    const QString text = QStringLiteral("heliotrope");
    QCOMPARE(IdOf(SearchNotes(*m_records, SearchDirection::First, text)), 0);
    {
        LockingProgram other(m_path, QStringLiteral("UPDATE tblMain SET note = 'heliotrope' "
                                                    "WHERE ID = 10"));
        QVERIFY2(other.isLocked(), qPrintable(other.describe()));
        QVERIFY(other.release(true));
    }
    QCOMPARE(IdOf(SearchNotes(*m_records, SearchDirection::First, text)), 10);
}

void NoteLookupTest::findsTheProgramsOwnWrites()
{
    QVERIFY(open());
    const QString text = QStringLiteral("heliotrope");
    QCOMPARE(IdOf(SearchNotes(*m_records, SearchDirection::First, text)), 0);
    // This write is given the test's own database rather than a second connection, so noticing
    // only foreign changes would not be enough.
    QCOMPARE(WriteNote(*m_database, 10, QStringLiteral("heliotrope")), QString());
    QCOMPARE(IdOf(SearchNotes(*m_records, SearchDirection::First, text)), 10);
    // Emptying the note must take the hit away again, just as adding it made one.
    QCOMPARE(WriteNote(*m_database, 10, QString()), QString());
    QCOMPARE(IdOf(SearchNotes(*m_records, SearchDirection::First, text)), 0);
}

// The searches need no window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(NoteLookupTest)
#include "tst_notelookup.moc"
