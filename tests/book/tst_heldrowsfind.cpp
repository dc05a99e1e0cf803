#include "BookFixtures.h"
#include "book/records/CriteriaSearch.h"
#include "book/records/HeldRows.h"
#include "book/records/HeldRowsFind.h"
#include "book/records/RecordIds.h"
#include "book/records/RecordSet.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <sqlite3.h>

using namespace orisande;
using namespace orisande::test;

// A find for a find text's condition tests the rows next to its start in
// memory, as the record set holds them. Its answer must be SQLite's own for
// every start and both directions: compared here with the same find left to
// SQLite, on a book whose bodies hold what can tell them apart (byte order
// marks, malformed UTF-8, characters whose foldings are ASCII letters, texts
// that are not text at all).
class tst_HeldRowsFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void answersAsSqliteDoes_data();
    void answersAsSqliteDoes();

private:
    QTemporaryDir* m_dir = nullptr;
    std::unique_ptr<BookDatabase> m_book;
    int m_rows = 0;
};

namespace {

// Bodies stored as SQL expressions, so that their bytes and types are exact.
const char* const OddBodies[] = {
    "CAST(x'efbbbf736b796c61726b' AS TEXT)", // a byte order mark, then "skylark"
    "CAST(x'736b79ff6c61726b' AS TEXT)",     // "sky", a stray byte, "lark"
    "CAST(x'c0af736b796c61726b' AS TEXT)",   // an overlong "/", then "skylark"
    "'Ѕkylark and ſkylark'",                 // Cyrillic Dze, the long s
    "'the \u212Aestrels fly'",               // the Kelvin sign
    "'ÉCLAT of light'",
    "'ΣΟΦΙΑΣ and σοφίας'",
    "'İstanbul'",
    "'Straße and STRASSE'",
    "NULL",
    "12345",
    "x'736b796c61726b'", // a blob of "skylark"
    "''",
};

} // namespace

void tst_HeldRowsFind::initTestCase()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // Plain sections around the odd ones, so that finds run past the rows
    // tested in memory into those read by SQLite.
    QVector<BookRow> rows;
    const int plain = 12;
    m_rows = plain * 2 + int(std::size(OddBodies)) * 2;
    for (int id = 1; id <= m_rows; ++id)
        rows.append({id, id, FixtureRoman(id), QStringLiteral("Section %1, a skylark.").arg(id),
                     QVariant()});
    const QString path = m_dir->filePath(QStringLiteral("Odd.mdb"));
    QCOMPARE(WriteBook(path, rows), QString());
    QStringList updates;
    int id = plain;
    for (const char* body : OddBodies) {
        updates << QStringLiteral("UPDATE tblMain SET body = %1 WHERE ID = %2")
                       .arg(QString::fromUtf8(body))
                       .arg(id);
        id += 2; // a plain section between each two
    }
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    for (const QString& sql : updates)
        QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    BookOpenResult opened = BookDatabase::open(path);
    QVERIFY2(opened.database, qPrintable(opened.error));
    m_book = std::move(opened.database);
}

void tst_HeldRowsFind::cleanupTestCase()
{
    m_book.reset();
    delete m_dir;
}

void tst_HeldRowsFind::answersAsSqliteDoes_data()
{
    QTest::addColumn<QString>("criteria");
    const QStringList criteria = {
        QStringLiteral("body LIKE '*skylark*'"),
        QStringLiteral("body LIKE 'skylark*'"),
        QStringLiteral("body LIKE '*lark'"),
        QStringLiteral("body LIKE '*sky?lark*'"),
        QStringLiteral("body LIKE '*kestrel*'"),
        QStringLiteral("body LIKE '*eclat*'"),
        QStringLiteral("body LIKE '*σοφιας*'"),
        QStringLiteral("body LIKE '*istanbul*'"),
        QStringLiteral("body LIKE '*strasse*'"),
        QStringLiteral("body LIKE '*ß*'"),
        QStringLiteral("body LIKE '*#*'"),
        QStringLiteral("body LIKE '*[!a-z]kylark*'"),
        QStringLiteral("body LIKE '*234*'"),
        QStringLiteral("body LIKE ''"),
        QStringLiteral("body LIKE '*'"),
        QStringLiteral("body LIKE '*section 3*' OR body LIKE '*light*'"),
        QStringLiteral("body LIKE '*sky*' AND body LIKE '*and*' OR body LIKE '*fly*'"),
        QStringLiteral("body LIKE '*nowhere at all*'"),
    };
    for (const QString& text : criteria)
        QTest::newRow(qPrintable(text)) << text;
}

void tst_HeldRowsFind::answersAsSqliteDoes()
{
    QFETCH(QString, criteria);
    QVERIFY(HeldRowsFind::of(criteria));
    const RecordIds ids = RecordIds::WholeTableRun(1, m_rows);
    HeldRows held;
    KeptHeldRowsFind kept;
    for (const int step : {1, -1}) {
        for (int start = 0; start < m_rows; ++start) {
            CriteriaSearch bySqlite(*m_book, ids);
            const std::optional<int> expected = bySqlite.find(criteria, start, step);
            QVERIFY2(!bySqlite.failed(), qPrintable(bySqlite.error()));
            // Twice: with the rows read, then with them held.
            for (int round = 0; round < 2; ++round) {
                CriteriaSearch inMemory(*m_book, ids, &held, &kept);
                const std::optional<int> found = inMemory.find(criteria, start, step);
                QVERIFY2(!inMemory.failed(), qPrintable(inMemory.error()));
                if (found != expected)
                    QFAIL(qPrintable(QStringLiteral("from %1 by %2, round %3: %4 against %5")
                                         .arg(start)
                                         .arg(step)
                                         .arg(round)
                                         .arg(found ? *found : -1)
                                         .arg(expected ? *expected : -1)));
            }
        }
    }
}

QTEST_GUILESS_MAIN(tst_HeldRowsFind)
#include "tst_heldrowsfind.moc"
