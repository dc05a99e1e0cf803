// Books the program must refuse at start, each with a message that says
// what is wrong with it: damaged pages, repeated IDs, no sections, and
// things named Veldrona.mdb that are no file.
#include "book/file/BookDatabase.h"
#include "book/file/DatabaseLocator.h"
#include "common/Titles.h"
#include "common/ui/TextBox.h"
#include "support/FileContents.h"
#include "support/LockingProgram.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace orisande;
using namespace orisande::test;

namespace {

// Sections with long bodies, so that the table takes several pages of the file.
QVector<BookRow> LongRows()
{
    // Each body grows by 550 characters (50 times the 11 of the phrase), so the 30 rows add
    // 16,500, more than the 16,384 bytes of four pages of 4096.
    QVector<BookRow> rows = MainWindowFixture::SimpleRows(30);
    for (BookRow& row : rows)
        row.body = row.body.toString() + QStringLiteral(" And so on.").repeated(50);
    return rows;
}

// Runs the statements in order on a connection of its own. After the first failure the rest are
// skipped, but what already ran stays in the file. The connection is closed either way, because
// sqlite3_open can hand back a handle even when it fails.
bool runSql(const QString& path, const QStringList& statements)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
    for (const QString& sql : statements)
        ok = ok &&
             sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Writes over bytes in place: ReadWrite keeps the rest of the file, where WriteOnly alone would
// empty it first. The buffered bytes reach the file when the QFile closes at the return.
bool overwrite(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) &&
           file.write(bytes) == bytes.size();
}

} // namespace

// Each test prepares a book in the fixture, then spoils or locks it or its place, and only then
// shows the main window. The fixture records the messages, so the tests can compare their text,
// title and icon.
class BadBooksTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void cleanup() { m_fixture.tearDown(); }

    void aDamagedBookIsNamedDamaged_data();
    void aDamagedBookIsNamedDamaged();
    void aDamagedPageInTheMiddleIsNamedAtTheRead();
    void anEmptyBookHoldsNoSections();
    void aBookAnotherProgramHoldsIsRefusedAlikeWhenOpenedAhead();
    void aBookWhoseIdsRepeatIsRefused();
    void whatIsNoBookIsNamed_data();
    void whatIsNoBookIsNamed();

private:
    // The one message of a start that failed.
    MessageCall refusedStart();

    MainWindowFixture m_fixture;
};

// Gives the message only when the window did not open and exactly one message came. Otherwise it
// warns with the reason and returns an empty MessageCall, on which the callers' comparisons fail.
// QVERIFY is no use here, as it returns without a value.
MessageCall BadBooksTest::refusedStart()
{
    if (m_fixture.show()) {
        qWarning("the main window opened");
        return {};
    }
    const auto& messages = m_fixture.dialogs().messages;
    if (messages.size() != 1) {
        qWarning("%d messages: %s", int(messages.size()),
                 qPrintable(m_fixture.dialogs().messageTexts().join(QStringLiteral(" | "))));
        return {};
    }
    return messages.first();
}

void BadBooksTest::aDamagedBookIsNamedDamaged_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("words"); // SQLite's, in the message
    QTest::addColumn<bool>("ahead");    // opened on a thread of its own, as the program does
    // Start-up reads only the IDs (through an index) and the first rows, so
    // every page but the first is damaged to be sure that one of them is read.
    for (const bool ahead : {false, true}) {
        const QByteArray opened = ahead ? " (opened ahead)" : "";
        // An offset of -1 is no place in the file: it stands for every page after the first.
        QTest::newRow("the pages of the table" + opened)
            << qint64(-1) << QStringLiteral("btreeInitPage") << ahead;
        // SQLite's file header fills the first 100 bytes, so damage from byte 100 on leaves the
        // file recognisable as a database and hits the b-tree header of the page that roots the
        // schema table.
        QTest::newRow("the first page, that names the table" + opened)
            << qint64(100) << QStringLiteral("database disk image is malformed") << ahead;
    }
}

void BadBooksTest::aDamagedBookIsNamedDamaged()
{
    QFETCH(qint64, offset);
    QFETCH(QString, words);
    QFETCH(bool, ahead);
    m_fixture.prepare(LongRows());
    m_fixture.openBookAhead(ahead);
    const QString book = m_fixture.bookPath();
    // A file of more than four pages has at least a fifth, so the loop below damages four pages or
    // more, at 4096, 8192, 12288 and 16384.
    QVERIFY(QFileInfo(book).size() > 4096 * 4);
    if (offset >= 0) {
        QVERIFY(overwrite(book, offset, QByteArray(64, '\xff')));
    } else {
        for (qint64 page = 4096; page < QFileInfo(book).size(); page += 4096)
            QVERIFY(overwrite(book, page, QByteArray(64, '\xff')));
    }
    const QByteArray damaged = ReadFileBytes(book);

    const MessageCall message = refusedStart();
    QVERIFY2(message.text.startsWith(QStringLiteral("The book \"%1\" is damaged: ").arg(book)),
             qPrintable(message.text));
    QVERIFY2(message.text.contains(words), qPrintable(message.text));
    QVERIFY2(message.text.endsWith(
                 QStringLiteral("\r\n\r\nThere is no healthy backup of it in \"%1\".")
                     .arg(m_fixture.folders().userDataFolder + QStringLiteral("/backups"))),
             qPrintable(message.text));
    QCOMPARE(message.icon, MessageIcon::Stop);
    QCOMPARE(message.title, ProductTitle);
    QCOMPARE(ReadFileBytes(book), damaged);
}

void BadBooksTest::aDamagedPageInTheMiddleIsNamedAtTheRead()
{
    m_fixture.prepare(LongRows());
    const QString book = m_fixture.bookPath();
    // The page of the table that holds its last rows.
    qint64 lastPage = 0;
    {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(book).constData(), &db), SQLITE_OK);
        sqlite3_stmt* select = nullptr;
        // dbstat is SQLite's virtual table of the pages each b-tree uses. It is there only when
        // the library was built with it; without it the prepare fails here.
        QCOMPARE(sqlite3_prepare_v2(db,
                                    "SELECT max(pageno) FROM dbstat WHERE name = 'tblMain' AND "
                                    "pagetype = 'leaf'",
                                    -1, &select, nullptr),
                 SQLITE_OK);
        // An aggregate yields a row even when no page matches. Its max is then NULL, which reads
        // as 0 and fails the check on lastPage below.
        QCOMPARE(sqlite3_step(select), SQLITE_ROW);
        lastPage = sqlite3_column_int64(select, 0);
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    QVERIFY(lastPage > 2);
    // SQLite counts pages from 1, so page 5, say, begins at byte 16384.
    QVERIFY(overwrite(book, (lastPage - 1) * 4096, QByteArray(64, '\xff')));
    const QString backups = m_fixture.folders().userDataFolder + QStringLiteral("/backups");

    // The book opens: its first page is sound.
    frmMain* window = m_fixture.show();
    QVERIFY(window);
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
    // A find that reads the damaged page says so, in its own message.
    QTest::mouseClick(test::txtFind(window), Qt::LeftButton);
    // A hit in an earlier section would end the find before it reached the damaged page, so these
    // words must stand in none.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("nowhere in the book"));
    QTest::mouseClick(test::cmdFind(window, 0), Qt::LeftButton);
    const auto& messages = m_fixture.dialogs().messages;
    QCOMPARE(messages.size(), 1);
    QVERIFY2(
        messages[0].text.startsWith(
            QStringLiteral("Error in Finding Text: \n\nThe book \"%1\" is damaged: ").arg(book)),
        qPrintable(messages[0].text));
    QVERIFY2(
        messages[0].text.endsWith(
            QStringLiteral("\r\n\r\nThere is no healthy backup of it in \"%1\".").arg(backups)),
        qPrintable(messages[0].text));
}

void BadBooksTest::anEmptyBookHoldsNoSections()
{
    m_fixture.prepare(LongRows());
    QVERIFY(runSql(m_fixture.bookPath(), {QStringLiteral("DELETE FROM tblMain")}));
    const MessageCall message = refusedStart();
    QCOMPARE(message.text,
             QStringLiteral("The book %1 holds no sections.").arg(m_fixture.bookPath()));
    QCOMPARE(message.icon, MessageIcon::Stop);
}

void BadBooksTest::aBookWhoseIdsRepeatIsRefused()
{
    m_fixture.prepare(LongRows());
    // A book of the reader's own, whose ID is not its key.
    QVERIFY(runSql(m_fixture.bookPath(),
                   {QStringLiteral("CREATE TABLE copy AS SELECT * FROM tblMain"),
                    QStringLiteral("DROP TABLE tblMain"),
                    QStringLiteral("CREATE TABLE tblMain (ID INTEGER, page INTEGER, roman TEXT, "
                                   "body TEXT, note TEXT)"),
                    QStringLiteral("INSERT INTO tblMain SELECT * FROM copy ORDER BY ID"),
                    QStringLiteral("INSERT INTO tblMain SELECT * FROM copy WHERE ID IN (7, 3)"),
                    QStringLiteral("DROP TABLE copy")}));
    const MessageCall message = refusedStart();
    // Both 3 and 7 are repeated; the message names just the lower, though 7 comes first in the
    // statement.
    QCOMPARE(message.text,
             QStringLiteral("The book \"%1\" cannot be opened: the table tblMain holds the ID 3 "
                            "more than once.")
                 .arg(m_fixture.bookPath()));
    QCOMPARE(message.icon, MessageIcon::Stop);
}

void BadBooksTest::whatIsNoBookIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("a named pipe") << "pipe"
                                  << "it is a named pipe, not a file.";
    QTest::newRow("a folder") << "folder"
                              << "it is a folder, not a file.";
    QTest::newRow("a link to nothing") << "link"
                                       << "it is a link to \"%1\", which is not there.";
}

void BadBooksTest::whatIsNoBookIsNamed()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    // mkfifo, mkdir and a new link all fail on a name already taken, so preparing no rows must
    // leave nothing at this place. Only its parent folder is made below.
    m_fixture.prepare({});
    const QString place = m_fixture.bookPath();
    QVERIFY(QDir().mkpath(QFileInfo(place).absolutePath()));
    const QString gone = m_fixture.folders().userDataFolder + QStringLiteral("/gone.mdb");
    if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(place).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(place));
    else
        QVERIFY(QFile::link(gone, place));
    // The path goes into the first part before `why` is joined on. `why` gets an argument of its
    // own only when it has a %1, because QString::arg warns when there is no marker to fill.
    const QString notice = QStringLiteral("These places hold something named Veldrona.mdb that "
                                          "is not a book, so it was passed over:\r\n\r\n\"%1\": ")
                               .arg(place) +
                           (why.contains(QLatin1String("%1")) ? why.arg(gone) : why);
    const auto& messages = m_fixture.dialogs().messages;
    // Alone: it is named, then no book is found.
    QVERIFY(!m_fixture.show());
    QCOMPARE(m_fixture.dialogs().messageTexts(), QStringList({notice, MissingDatabaseMessage}));
    QCOMPARE(messages[0].icon, MessageIcon::Exclamation);

    // With a book in a later place: it is named, and that book opens.
    m_fixture.dialogs().clear();
    // What was put at `place` is still there, so the second start meets it again before it opens
    // this book.
    const QString later = m_fixture.folders().workingDirectory + QStringLiteral("/Veldrona.mdb");
    QCOMPARE(WriteBook(later, MainWindowFixture::SimpleRows(3)), QString());
    frmMain* window = m_fixture.show();
    QVERIFY(window);
    QCOMPARE(QFileInfo(window->database().path()).canonicalFilePath(),
             QFileInfo(later).canonicalFilePath());
    QCOMPARE(m_fixture.dialogs().messageTexts(), QStringList({notice}));
}

// The book opened ahead on a thread of its own waits for a book another
// program holds as the load does, and ends with the same message; the
// hourglass is the windows' thread's alone, and goes.
void BadBooksTest::aBookAnotherProgramHoldsIsRefusedAlikeWhenOpenedAhead()
{
    QStringList texts;
    for (const bool ahead : {false, true}) {
        m_fixture.prepare(MainWindowFixture::SimpleRows(3));
        m_fixture.openBookAhead(ahead);
        LockingProgram other(m_fixture.bookPath());
        QVERIFY2(other.isLocked(), qPrintable(other.describe()));
        const MessageCall message = refusedStart();
        // Two rounds that failed alike would leave two empty texts, which compare equal at the
        // end, so an empty one is caught here.
        QVERIFY2(!message.text.isEmpty(), ahead ? "opened ahead" : "opened by the load");
        QCOMPARE(message.icon, MessageIcon::Stop);
        texts << message.text;
        // QTRY_VERIFY keeps running the event loop until no override cursor is left or its timeout
        // passes, so the cursor may be restored a little after the message.
        QTRY_VERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(other.release());
        // cleanup comes only after the whole function, so each round takes down its own fixture
        // before the next prepare. After the last round tearDown therefore runs twice in a row.
        m_fixture.tearDown();
    }
    QCOMPARE(texts[1], texts[0]);
    QVERIFY2(texts[0].contains(QStringLiteral("Veldrona.mdb")), qPrintable(texts[0]));
}

QTEST_MAIN(BadBooksTest)
#include "tst_badbooks.moc"
