/*
 * Checks the SQLite wrappers against real database files: how a value is stored when bound, which
 * result codes and messages come back, and what becomes of a transaction or connection when its
 * owner ends. Before a test body runs, init() puts a fresh file with an empty table t at m_path,
 * and the body opens its own connections to it. Whether a transaction is open is read from
 * SQLite's autocommit flag, and what was committed is read back by rowsInFile().
 */
#include "book/sqlite/SqliteConnection.h"
#include "book/sqlite/SqliteStatement.h"
#include "book/sqlite/SqliteTransaction.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <utility>

using namespace orisande;
using namespace orisande::test;

namespace {

constexpr int ReadWriteCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// The rows of table t, as one text, read through a connection of its own.
QString rowsInFile(const QString& path)
{
    // A second connection sees committed rows only, so pending changes of the connection under
    // test can't pass for saved ones.
    SqliteConnection reader(path, SQLITE_OPEN_READONLY);
    // Over an empty table group_concat still yields one row, holding NULL. An empty table
    // therefore reads as an empty text, distinct from "(unreadable)".
    SqliteStatement select(reader.get(), QStringLiteral("SELECT group_concat(x) FROM t"));
    if (!select.isValid() || select.step() != SQLITE_ROW)
        return QStringLiteral("(unreadable)");
    return select.value(0).toString();
}

} // namespace

class tst_Sqlite final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();

    void bindsAVariantAsItsKind_data();
    void bindsAVariantAsItsKind();
    void executeNamesWhatWentWrong();
    void transactionKeepsOnlyWhatIsCommitted();
    void aCommitThatCannotHappenIsRolledBack();
    void aFailedOpenSaysWhy();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void tst_Sqlite::init()
{
    m_path = m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentTestFunction()));
    // Qt Test calls init() before every data row too, and the rows of one function share its file
    // name. Without the removal, CREATE TABLE would fail from the second row on.
    QFile::remove(m_path);
    SqliteConnection db(m_path, ReadWriteCreate);
    // The column has no declared type, so SQLite converts nothing on insert and typeof(x) reports
    // the kind that was bound.
    QCOMPARE(SqliteExecute(db.get(), QStringLiteral("CREATE TABLE t (x)")), SQLITE_OK);
}

void tst_Sqlite::bindsAVariantAsItsKind_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<QVariant>("readBack");
    QTest::newRow("no value") << QVariant() << "null" << QVariant();
    // The variant is valid though its string is null, so it must be stored as text, unlike the
    // invalid variant above.
    QTest::newRow("a null text is empty text") << QVariant(QString()) << "text" << QVariant("");
    QTest::newRow("text") << QVariant(QStringLiteral("Ádám's")) << "text"
                          << QVariant(QStringLiteral("Ádám's"));
    QTest::newRow("int") << QVariant(12) << "integer" << QVariant(qint64(12));
    // 2^40 doesn't fit in 32 bits; a bind or read narrowed to int would lose it.
    QTest::newRow("64 bits") << QVariant(qint64(1) << 40) << "integer" << QVariant(qint64(1) << 40);
    QTest::newRow("double") << QVariant(2.5) << "real" << QVariant(2.5);
    // The explicit length 3 keeps the zero byte and the b after it, which a length taken from the
    // C string would drop.
    QTest::newRow("bytes") << QVariant(QByteArray("a\0b", 3)) << "blob"
                           << QVariant(QByteArray("a\0b", 3));
}

void tst_Sqlite::bindsAVariantAsItsKind()
{
    QFETCH(QVariant, value);
    QFETCH(QString, storedType);
    QFETCH(QVariant, readBack);
    SqliteConnection db(m_path, SQLITE_OPEN_READWRITE);
    {
        SqliteStatement insert(db.get(), QStringLiteral("INSERT INTO t VALUES (?1)"));
        insert.bind(1, value);
        QCOMPARE(insert.step(), SQLITE_DONE);
    }
    SqliteStatement select(db.get(), QStringLiteral("SELECT typeof(x), x FROM t"));
    QCOMPARE(select.step(), SQLITE_ROW);
    QCOMPARE(select.value(0).toString(), storedType);
    QCOMPARE(select.value(1), readBack);
    QCOMPARE(select.isNull(1), !readBack.isValid());
}

void tst_Sqlite::executeNamesWhatWentWrong()
{
    SqliteConnection db(m_path, SQLITE_OPEN_READWRITE);
    QCOMPARE(SqliteExecute(db.get(), QStringLiteral("INSERT INTO missing VALUES (1)")),
             SQLITE_ERROR);
    // SQLite keeps the message of the latest call on a connection, so it is read before the next
    // statement runs.
    QCOMPARE(SqliteErrorText(db.get()), QStringLiteral("no such table: missing"));
    // SQLite itself prepares blank text without error and yields no statement; SqliteExecute must
    // report that as a failure.
    QCOMPARE(SqliteExecute(db.get(), QStringLiteral("   ")), SQLITE_ERROR);
    // A statement that returns rows runs as well; its rows are not read.
    QCOMPARE(SqliteExecute(db.get(), QStringLiteral("SELECT 1")), SQLITE_OK);
}

void tst_Sqlite::transactionKeepsOnlyWhatIsCommitted()
{
    SqliteConnection db(m_path, SQLITE_OPEN_READWRITE);
    {
        SqliteTransaction transaction(db.get(), SqliteTransaction::Lock::Immediate);
        QCOMPARE(transaction.beginResult(), SQLITE_OK);
        QCOMPARE(SqliteExecute(db.get(), QStringLiteral("INSERT INTO t VALUES ('lost')")),
                 SQLITE_OK);
    }
    // Autocommit is 1 when no transaction is open: leaving the block without commit() has ended
    // it.
    QCOMPARE(sqlite3_get_autocommit(db.get()), 1);
    QCOMPARE(rowsInFile(m_path), QString());
    {
        SqliteTransaction transaction(db.get(), SqliteTransaction::Lock::Deferred);
        QCOMPARE(SqliteExecute(db.get(), QStringLiteral("INSERT INTO t VALUES ('kept')")),
                 SQLITE_OK);
        QCOMPARE(transaction.commit(), SQLITE_OK);
    }
    QCOMPARE(rowsInFile(m_path), QStringLiteral("kept"));
    // A transaction that could not begin has nothing to commit.
    SqliteTransaction outer(db.get(), SqliteTransaction::Lock::Deferred);
    // SQLite doesn't nest BEGIN, so the second one fails on the same connection.
    SqliteTransaction inner(db.get(), SqliteTransaction::Lock::Deferred);
    QCOMPARE(inner.beginResult(), SQLITE_ERROR);
    QCOMPARE(inner.commit(), SQLITE_ERROR);
    QCOMPARE(sqlite3_get_autocommit(db.get()), 0); // the outer one is still open
}

void tst_Sqlite::aCommitThatCannotHappenIsRolledBack()
{
    SqliteConnection db(m_path, SQLITE_OPEN_READWRITE);
    SqliteConnection reader(m_path, SQLITE_OPEN_READONLY);
    {
        SqliteTransaction transaction(db.get(), SqliteTransaction::Lock::Immediate);
        QCOMPARE(SqliteExecute(db.get(), QStringLiteral("INSERT INTO t VALUES ('blocked')")),
                 SQLITE_OK);
        // Another connection's open read keeps the writer from committing.
        QCOMPARE(SqliteExecute(reader.get(), QStringLiteral("BEGIN")), SQLITE_OK);
        // A plain BEGIN takes no lock; this read takes the shared lock, which the reader then
        // holds until its COMMIT.
        QCOMPARE(SqliteExecute(reader.get(), QStringLiteral("SELECT count(*) FROM t")), SQLITE_OK);
        QCOMPARE(transaction.commit(), SQLITE_BUSY);
        // A busy commit leaves the transaction open, so ending it is still up to the transaction
        // object.
        QCOMPARE(sqlite3_get_autocommit(db.get()), 0);
        // With the reader gone a commit could succeed, so the empty table below shows that the
        // block's end rolls back rather than tries again.
        QCOMPARE(SqliteExecute(reader.get(), QStringLiteral("COMMIT")), SQLITE_OK);
    }
    QCOMPARE(sqlite3_get_autocommit(db.get()), 1);
    QCOMPARE(rowsInFile(m_path), QString());
}

void tst_Sqlite::aFailedOpenSaysWhy()
{
    SqliteConnection missing(m_dir.filePath(QStringLiteral("no/such/folder.db")),
                             SQLITE_OPEN_READWRITE);
    QVERIFY(!missing.isOpen());
    QCOMPARE(missing.openResult(), SQLITE_CANTOPEN);
    // The message is read through get() even though the open failed, so the handle must outlast
    // the failure.
    QCOMPARE(SqliteErrorText(missing.get()), QStringLiteral("unable to open database file"));
    // An open connection passes whole to a new owner, which closes it once.
    SqliteConnection opened(m_path, SQLITE_OPEN_READONLY);
    QVERIFY(opened.isOpen());
    sqlite3* handle = opened.get();
    SqliteConnection owner(std::move(opened));
    QCOMPARE(owner.get(), handle);
    QVERIFY(owner.isOpen());
    // The moved-from connection must give up its handle, or its destructor would close the one
    // that owner now holds.
    QCOMPARE(opened.get(), nullptr);
    QCOMPARE(owner.close(), SQLITE_OK);
}

QTEST_GUILESS_MAIN(tst_Sqlite)
#include "tst_sqlite.moc"
