// The record set on the whole book holds every ID of the table in order,
// whether they are row numbers running without a gap (counted, not read) or
// anything else a book made elsewhere may hold; a long book made elsewhere,
// taken as a run of IDs before its rows are counted, moves, finds and counts
// as one whose IDs were read at once.
#include "book/file/BookDatabase.h"
#include "book/records/RecordSet.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace orisande;

using IdList = QList<qint64>;

namespace {

// Runs one or more statements separated by semicolons, creating the file if needed, and returns an
// empty text on success. A failed open skips the SQL, and the message is fetched before the handle
// is closed.
QString RunSql(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return error;
}

// A book of the given IDs as another program makes it (no index but the
// table's own).
QString WriteBook(const QString& path, const IdList& ids)
{
    QString sql = QStringLiteral("CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, page INTEGER, "
                                 "roman TEXT, body TEXT, note TEXT); BEGIN;");
    for (const qint64 id : ids)
        sql += QStringLiteral("INSERT INTO tblMain VALUES (%1, 3, 'I', 'Text %1', NULL);").arg(id);
    sql += QStringLiteral("COMMIT;");
    return RunSql(path, sql);
}

QByteArray FileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

IdList Run(qint64 first, qint64 last)
{
    IdList ids;
    for (qint64 id = first; id <= last; ++id)
        ids << id;
    return ids;
}

IdList Without(IdList ids, const IdList& gone)
{
    for (const qint64 id : gone)
        ids.removeAll(id);
    return ids;
}

// A check of a run that gives the IDs it was made with and counts its calls.
class CountedCheck final : public RecordIdsCheck
{
public:
    explicit CountedCheck(IdList ids, int& calls) : m_ids(std::move(ids)), m_calls(calls) {}
    RecordIds result() override
    {
        ++m_calls;
        return RecordIds(m_ids, true);
    }

private:
    IdList m_ids;
    int& m_calls;
};

} // namespace

class WholeBookRowsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    void holdsEveryIdInOrder_data();
    void holdsEveryIdInOrder();
    void longBookMadeElsewhere_data();
    void longBookMadeElsewhere();
    void runAnswersItsFirstIdsBeforeTheCheck();
};

void WholeBookRowsTest::holdsEveryIdInOrder_data()
{
    QTest::addColumn<QString>("idField");
    QTest::addColumn<IdList>("ids");
    // In SQLite a column declared exactly like this is the row number itself.
    const QString rowNumber = QStringLiteral("ID INTEGER PRIMARY KEY");
    QTest::newRow("row numbers from 1") << rowNumber << IdList{1, 2, 3, 4, 5, 6};
    QTest::newRow("row numbers from 10") << rowNumber << IdList{10, 11, 12};
    QTest::newRow("row numbers through 0") << rowNumber << IdList{-2, -1, 0, 1};
    // The IDs span six numbers but there are four rows, so first and last ID alone do not tell
    // which IDs exist.
    QTest::newRow("row numbers with a gap") << rowNumber << IdList{1, 2, 5, 6};
    // Two rows span nine thousand million numbers. The second ID also needs more than 32 bits.
    QTest::newRow("two row numbers far apart") << rowNumber << IdList{1, 9000000000};
    QTest::newRow("one row") << rowNumber << IdList{7};
    QTest::newRow("no row") << rowNumber << IdList{};
    // INT instead of INTEGER makes an ordinary column with its own index, so IDs and row numbers
    // are separate values.
    QTest::newRow("a key that is no row number")
        << QStringLiteral("ID INT PRIMARY KEY") << IdList{3, 4, 5};
    // DESC has the same effect by a quirk of SQLite. Inserted from the last ID to the first, ID 3
    // gets row number 1 and ID 1 gets row number 3.
    QTest::newRow("a descending key")
        << QStringLiteral("ID INTEGER PRIMARY KEY DESC") << IdList{1, 2, 3};
    QTest::newRow("no key") << QStringLiteral("ID INTEGER") << IdList{2, 3, 4};
}

void WholeBookRowsTest::holdsEveryIdInOrder()
{
    QFETCH(QString, idField);
    QFETCH(IdList, ids);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    // The ID declaration under test replaces %1; the other columns stay the same for each data
    // row.
    QString sql = QStringLiteral("CREATE TABLE tblMain (%1, page INTEGER, roman TEXT, body TEXT, "
                                 "note TEXT);")
                      .arg(idField);
    // Written in an order of their own: the set is in ID order all the same.
    for (auto id = ids.crbegin(); id != ids.crend(); ++id)
        sql += QStringLiteral("INSERT INTO tblMain VALUES (%1, 3, 'I', 'Text %1', NULL);").arg(*id);
    QCOMPARE(RunSql(path, sql), QString());

    BookOpenResult opened = BookDatabase::open(path);
    QVERIFY2(opened.database, qPrintable(opened.error));
    // Refers to the opened database, so it is declared after it and destroyed first.
    RecordSet records(*opened.database);
    QVERIFY(records.Refresh());
    IdList held;
    for (int position = 0; position < records.RecordCount(); ++position)
        held << records.idAt(position);
    QCOMPARE(held, ids);
    // An empty set has no first or last ID to ask for.
    if (!ids.isEmpty()) {
        // After Refresh the current record is the first one.
        QCOMPARE(records.field(QStringLiteral("ID")).toLongLong(), ids.first());
        // Positions start at 0: among 10, 11 and 12, the ID 12 is at position 2.
        QCOMPARE(records.PositionOf(ids.last()), int(ids.size()) - 1);
    }
}

void WholeBookRowsTest::longBookMadeElsewhere_data()
{
    QTest::addColumn<IdList>("ids");
    QTest::newRow("no gap") << Run(1, 700);
    QTest::newRow("a gap early") << Without(Run(1, 700), {3});
    QTest::newRow("a gap late") << Without(Run(1, 700), {698});
    QTest::newRow("a gap just past the first rows read") << Without(Run(1, 700), {258, 259});
    QTest::newRow("from 1000") << Run(1000, 1699);
    QTest::newRow("from 1000, gaps early and late") << Without(Run(1000, 1699), {1001, 1690});
    QTest::newRow("one far ID at the end") << (Run(1, 600) << 5000000000);
}

// Every position, move, find and bookmark of the set on a long book made
// elsewhere follows the book's IDs, gaps and all, and the book is left as it
// was, byte for byte.
void WholeBookRowsTest::longBookMadeElsewhere()
{
    QFETCH(IdList, ids);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, ids), QString());
    const QByteArray before = FileHash(path);

    {
        BookOpenResult opened = BookDatabase::open(path);
        QVERIFY2(opened.database, qPrintable(opened.error));
        RecordSet records(*opened.database);
        QVERIFY(records.Refresh());
        // The first row and the moves through the first rows, before anything counts.
        QCOMPARE(records.field(QStringLiteral("ID")).toLongLong(), ids.first());
        for (int position = 1; position < 300; ++position) {
            QVERIFY(records.MoveNext());
            QCOMPARE(records.field(QStringLiteral("ID")).toLongLong(), ids.at(position));
            QCOMPARE(records.AbsolutePosition(), position);
        }
        QCOMPARE(records.RecordCount(), int(ids.size()));
        IdList held;
        for (int position = 0; position < records.RecordCount(); ++position)
            held << records.idAt(position);
        QCOMPARE(held, ids);
        for (int position = 0; position < ids.size(); position += 37)
            QCOMPARE(records.PositionOf(ids.at(position)), position);
        QCOMPARE(records.PositionOf(ids.last() + 1), -1);
        QCOMPARE(records.PositionOf(ids.first() - 1), -1);

        QVERIFY(records.MoveLast());
        QCOMPARE(records.field(QStringLiteral("ID")).toLongLong(), ids.last());
        QCOMPARE(records.AbsolutePosition(), int(ids.size()) - 1);
        QVERIFY(records.MovePrevious());
        QCOMPARE(records.field(QStringLiteral("ID")).toLongLong(), ids.at(ids.size() - 2));
        QVERIFY(records.MoveNext());
        QVERIFY(records.MoveNext());
        QVERIFY(records.EOF());

        QVERIFY(records.FindFirst(QStringLiteral("body LIKE '*Text*'")));
        QCOMPARE(records.AbsolutePosition(), 0);
        QVERIFY(records.FindLast(QStringLiteral("body LIKE '*Text*'")));
        QCOMPARE(records.AbsolutePosition(), int(ids.size()) - 1);
        const qint64 middle = ids.at(ids.size() / 2);
        QVERIFY(records.FindFirst(SectionCriteria(middle)));
        QCOMPARE(records.AbsolutePosition(), int(ids.size() / 2));
        QVERIFY(records.FindNext(QStringLiteral("ID > ") + QString::number(middle)));
        QCOMPARE(records.field(QStringLiteral("ID")).toLongLong(), ids.at(ids.size() / 2 + 1));

        QVERIFY(records.setBookmark({ids.at(ids.size() - 2), true}));
        QCOMPARE(records.AbsolutePosition(), int(ids.size()) - 2);
        for (const qint64 missing : Without(Run(ids.first(), ids.first() + 750), ids)) {
            QVERIFY(!records.setBookmark({missing, true}));
            QCOMPARE(records.AbsolutePosition(), int(ids.size()) - 2);
            QVERIFY(records.FindFirst(SectionCriteria(missing)));
            QVERIFY(records.NoMatch());
        }

        // What a fresh set's first uses answer, each on its own: the count,
        // the last row, a row past the first ones by its ID.
        RecordSet counted(*opened.database);
        QVERIFY(counted.Refresh());
        QCOMPARE(counted.RecordCount(), int(ids.size()));
        RecordSet last(*opened.database);
        QVERIFY(last.Refresh());
        QVERIFY(last.MoveLast());
        QCOMPARE(last.field(QStringLiteral("ID")).toLongLong(), ids.last());
        RecordSet found(*opened.database);
        QVERIFY(found.Refresh());
        const int late = int(ids.size()) - 20;
        QVERIFY(found.FindFirst(SectionCriteria(ids.at(late))));
        QCOMPARE(found.AbsolutePosition(), late);
        // A set nobody asks anything more of ends with its check unfinished.
        RecordSet abandoned(*opened.database);
        QVERIFY(abandoned.Refresh());
    }
    QCOMPARE(FileHash(path), before);
}

// A whole table taken as a run answers the positions of the IDs read ahead
// without the check, and everything else from the check's IDs.
void WholeBookRowsTest::runAnswersItsFirstIdsBeforeTheCheck()
{
    const IdList checked = Without(Run(5, 40), {20});
    int calls = 0;
    const RecordIds ids =
        RecordIds::UncheckedRun(Run(5, 14), std::make_shared<CountedCheck>(checked, calls));
    QVERIFY(!ids.isEmpty());
    QCOMPARE(ids.at(0), 5);
    QCOMPARE(ids.at(9), 14);
    QVERIFY(ids.holds(9));
    QCOMPARE(ids.sizeUpTo(10), 10);
    QCOMPARE(ids.positionOf(12), 7);
    QVERIFY(!ids.isChecked());
    QCOMPARE(calls, 0);

    QCOMPARE(ids.positionOf(21), 15); // past the gap: the check's answer
    QCOMPARE(calls, 1);
    QVERIFY(ids.isChecked());
    QCOMPARE(ids.size(), int(checked.size()));
    QCOMPARE(ids.at(15), 21);
    QCOMPARE(ids.positionOf(20), -1);
    QCOMPARE(ids.sizeUpTo(1000), int(checked.size()));
    QVERIFY(!ids.holds(int(checked.size())));
    QCOMPARE(calls, 1);

    // The count and a later position each wait for the check.
    int countCalls = 0;
    const RecordIds counted =
        RecordIds::UncheckedRun(Run(5, 14), std::make_shared<CountedCheck>(checked, countCalls));
    QCOMPARE(counted.size(), int(checked.size()));
    QCOMPARE(countCalls, 1);
    int laterCalls = 0;
    const RecordIds later =
        RecordIds::UncheckedRun(Run(5, 14), std::make_shared<CountedCheck>(checked, laterCalls));
    QCOMPARE(later.at(10), 15);
    QCOMPARE(laterCalls, 1);
}

QTEST_GUILESS_MAIN(WholeBookRowsTest)
#include "tst_wholebookrows.moc"
