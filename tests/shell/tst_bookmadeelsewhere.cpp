// The main window on a long book made by another program, without this
// program's index, whose rows are not counted before the first page: the
// first page, the moves, the go-to list, the scroll bar and the count of
// sections are those of the same book with the index, gaps in its IDs and all.
#include "book/records/RecordSet.h"
#include "shell/ui/frmMain.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowFixture.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <sqlite3.h>

using namespace orisande;
using test::MainWindowFixture;

using IdList = QList<qint64>;

namespace {

QString DropNoteIndex(const QString& path)
{
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db, "DROP INDEX tblMain_ID_note", nullptr, nullptr, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return error;
}

// The number of a leaf page of the table three quarters of the way along it,
// 0 when it cannot be read.
qint64 LaterLeafPage(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    qint64 page = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT pageno FROM dbstat WHERE name = 'tblMain' AND pagetype = "
                           "'leaf' ORDER BY pageno LIMIT 1 OFFSET (SELECT count(*) * 3 / 4 "
                           "FROM dbstat WHERE name = 'tblMain' AND pagetype = 'leaf')",
                           -1, &select, nullptr) == SQLITE_OK &&
        sqlite3_step(select) == SQLITE_ROW)
        page = sqlite3_column_int64(select, 0);
    sqlite3_finalize(select);
    sqlite3_close(db);
    return page;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `count` sections whose IDs are shifted by `shift`, without the IDs `gone`.
QVector<BookRow> RowsWithIds(qint64 shift, const IdList& gone, int count = 300)
{
    QVector<BookRow> rows;
    for (BookRow row : MainWindowFixture::SimpleRows(count)) {
        row.id += shift;
        if (!gone.contains(row.id))
            rows.append(row);
    }
    return rows;
}

} // namespace

class BookMadeElsewhereTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    void cleanup() { m_fixture.tearDown(); }
    void movesAsTheBookWithTheIndex_data();
    void movesAsTheBookWithTheIndex();
    void aDamagedPageInTheMiddleIsNamedAtTheRead();

private:
    // What the window shows along a walk of moves from its first page.
    QStringList walk(frmMain* window);
    QString shown(frmMain* window) const;

    MainWindowFixture m_fixture;
};

QString BookMadeElsewhereTest::shown(frmMain* window) const
{
    return QStringLiteral("ID %1 of %2, %3: %4 (%5 messages)")
        .arg(window->datMain().field(QStringLiteral("ID")).toLongLong())
        .arg(window->datMain().RecordCount())
        .arg(window->windowTitle(), test::txtMain(window)->text().left(60))
        .arg(m_fixture.dialogs().messages.size());
}

QStringList BookMadeElsewhereTest::walk(frmMain* window)
{
    QStringList seen{shown(window)};
    NavigatorBar* navigator = test::navigator(window);
    const auto click = [&](NavigatorMove move) {
        QTest::mouseClick(navigator->button(move), Qt::LeftButton);
        seen << shown(window);
    };
    for (int i = 0; i < 4; ++i)
        click(NavigatorMove::Next);
    click(NavigatorMove::Last);
    for (int i = 0; i < 3; ++i)
        click(NavigatorMove::Previous);
    click(NavigatorMove::First);
    // The go-to list and the scroll bar find sections by their ID.
    QComboBox* list = test::cmbGoto(window);
    for (const int index : {1, 2, 3, 100, 164}) {
        list->setCurrentIndex(index);
        Q_EMIT list->activated(index);
        seen << shown(window);
    }
    QScrollBar* bar = test::hsbMain(window);
    for (const int value : {4, 3, 2, 150}) {
        bar->setValue(value);
        seen << shown(window);
    }
    click(NavigatorMove::Last);
    click(NavigatorMove::Next);
    return seen;
}

void BookMadeElsewhereTest::movesAsTheBookWithTheIndex_data()
{
    QTest::addColumn<qint64>("shift");
    QTest::addColumn<IdList>("gone");
    QTest::newRow("no gap") << qint64(0) << IdList{};
    QTest::newRow("a gap early") << qint64(0) << IdList{3};
    QTest::newRow("a gap late") << qint64(0) << IdList{298, 299};
    QTest::newRow("from 1000") << qint64(999) << IdList{};
    QTest::newRow("from 1000 with gaps") << qint64(999) << IdList{1002, 1290};
}

void BookMadeElsewhereTest::movesAsTheBookWithTheIndex()
{
    QFETCH(qint64, shift);
    QFETCH(IdList, gone);
    const QVector<BookRow> rows = RowsWithIds(shift, gone);

    QStringList withIndex;
    QStringList withoutIndex;
    for (const bool indexed : {true, false}) {
        m_fixture.prepare(rows);
        if (!indexed)
            QCOMPARE(DropNoteIndex(m_fixture.bookPath()), QString());
        m_fixture.openBookAhead(true);
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        QStringList& seen = indexed ? withIndex : withoutIndex;
        seen = walk(window);
        // A section the book does not hold is said so, the same either way.
        for (const test::MessageCall& message : m_fixture.dialogs().messages)
            seen << message.text;
        m_fixture.tearDown();
    }
    QCOMPARE(withoutIndex, withIndex);
    // The walk went where the book's IDs say.
    const QString last = QStringLiteral("ID %1 of %2,").arg(rows.last().id).arg(rows.size());
    QVERIFY2(withoutIndex.at(5).startsWith(last), qPrintable(withoutIndex.at(5)));
    QVERIFY2(withoutIndex.at(1).startsWith(QStringLiteral("ID %1 ").arg(rows.at(1).id)),
             qPrintable(withoutIndex.at(1)));
}

// Damage past the first rows read (and short of the last, whose ID is read at
// once) is found as the program's own books' is:
// the first page shows, and the find that reads the damaged page says so,
// the book left as it was.
void BookMadeElsewhereTest::aDamagedPageInTheMiddleIsNamedAtTheRead()
{
    // Long enough for its last page to hold none of the first rows read.
    m_fixture.prepare(RowsWithIds(0, {}, 1000));
    const QString book = m_fixture.bookPath();
    QCOMPARE(DropNoteIndex(book), QString());
    const qint64 page = LaterLeafPage(book);
    QVERIFY(page > 2);
    {
        QFile file(book);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek((page - 1) * 4096));
        QCOMPARE(file.write(QByteArray(64, '\xff')), qint64(64));
    }
    const QByteArray damaged = FileBytes(book);

    m_fixture.openBookAhead(true);
    frmMain* window = m_fixture.show();
    QVERIFY(window);
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
    QCOMPARE(window->datMain().field(QStringLiteral("ID")).toLongLong(), 1);
    QTest::mouseClick(test::txtFind(window), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("nowhere in the book"));
    QTest::mouseClick(test::cmdFind(window, 0), Qt::LeftButton);
    const auto& messages = m_fixture.dialogs().messages;
    QCOMPARE(messages.size(), 1);
    QVERIFY2(
        messages[0].text.startsWith(
            QStringLiteral("Error in Finding Text: \n\nThe book \"%1\" is damaged: ").arg(book)),
        qPrintable(messages[0].text));
    // The sound end of the book is still there to read.
    QTest::mouseClick(test::navigator(window)->button(NavigatorMove::Last), Qt::LeftButton);
    QCOMPARE(window->datMain().field(QStringLiteral("ID")).toLongLong(), 1000);
    QCOMPARE(messages.size(), 1);
    m_fixture.tearDown();
    QCOMPARE(FileBytes(book), damaged);
}

QTEST_MAIN(BookMadeElsewhereTest)
#include "tst_bookmadeelsewhere.moc"
