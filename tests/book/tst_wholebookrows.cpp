// The record set on the whole book holds every ID of the table in order,
// whether they are row numbers running without a gap (counted, not read) or
// anything else a book made elsewhere may hold.
#include "book/file/BookDatabase.h"
#include "book/records/RecordSet.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace orisande;

using IdList = QList<qint64>;

namespace {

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

} // namespace

class WholeBookRowsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    void holdsEveryIdInOrder_data();
    void holdsEveryIdInOrder();
};

void WholeBookRowsTest::holdsEveryIdInOrder_data()
{
    QTest::addColumn<QString>("idField");
    QTest::addColumn<IdList>("ids");
    const QString rowNumber = QStringLiteral("ID INTEGER PRIMARY KEY");
    QTest::newRow("row numbers from 1") << rowNumber << IdList{1, 2, 3, 4, 5, 6};
    QTest::newRow("row numbers from 10") << rowNumber << IdList{10, 11, 12};
    QTest::newRow("row numbers through 0") << rowNumber << IdList{-2, -1, 0, 1};
    QTest::newRow("row numbers with a gap") << rowNumber << IdList{1, 2, 5, 6};
    QTest::newRow("two row numbers far apart") << rowNumber << IdList{1, 9000000000};
    QTest::newRow("one row") << rowNumber << IdList{7};
    QTest::newRow("no row") << rowNumber << IdList{};
    QTest::newRow("a key that is no row number")
        << QStringLiteral("ID INT PRIMARY KEY") << IdList{3, 4, 5};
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
    QString sql = QStringLiteral("CREATE TABLE tblMain (%1, page INTEGER, roman TEXT, body TEXT, "
                                 "note TEXT);")
                      .arg(idField);
    // Written in an order of their own: the set is in ID order all the same.
    for (auto id = ids.crbegin(); id != ids.crend(); ++id)
        sql += QStringLiteral("INSERT INTO tblMain VALUES (%1, 3, 'I', 'Text %1', NULL);").arg(*id);
    QCOMPARE(RunSql(path, sql), QString());

    BookOpenResult opened = BookDatabase::open(path);
    QVERIFY2(opened.database, qPrintable(opened.error));
    RecordSet records(*opened.database);
    QVERIFY(records.Refresh());
    IdList held;
    for (int position = 0; position < records.RecordCount(); ++position)
        held << records.idAt(position);
    QCOMPARE(held, ids);
    if (!ids.isEmpty()) {
        QCOMPARE(records.field(QStringLiteral("ID")).toLongLong(), ids.first());
        QCOMPARE(records.PositionOf(ids.last()), int(ids.size()) - 1);
    }
}

QTEST_GUILESS_MAIN(WholeBookRowsTest)
#include "tst_wholebookrows.moc"
