// The main window on a book with one damaged page among its sections' texts:
// the book opens and reads, but it is not backed up, the reader is told so
// once with the backup to restore, and the healthy backups stay as they are.
#include "book/file/BookDatabase.h"
#include "book/notes/BackupFiles.h"
#include "book/notes/BackupRecords.h"
#include "book/notes/BookBackup.h"
#include "common/Titles.h"
#include "common/ui/TextBox.h"
#include "navigation/ui/NavigatorBar.h"
#include "shell/ui/frmMain.h"
#include "support/FileContents.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

using namespace orisande;
using namespace orisande::test;

class DamagedBookBackupsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void cleanup() { m_fixture.tearDown(); }
    void aDamagedBookIsNotBackedUp();

private:
    MainWindowFixture m_fixture;
};

void DamagedBookBackupsTest::aDamagedBookIsNotBackedUp()
{
    QVector<BookRow> rows = MainWindowFixture::SimpleRows(165);
    for (BookRow& row : rows)
        row.body = row.body.toString() + QStringLiteral(" And so on.").repeated(50);
    m_fixture.prepare(rows);
    const QString book = m_fixture.bookPath();
    // A healthy backup of an earlier day: a copy made by an earlier version.
    const QString folder = m_fixture.folders().userDataFolder + QStringLiteral("/backups");
    QVERIFY(QDir().mkpath(folder));
    const QString dated = folder + QStringLiteral("/Veldrona-2024-04-30.mdb");
    QVERIFY(WriteFileBytes(dated, ReadFileBytes(book)));
    // One page near the end of the file, among the last sections' texts.
    const qint64 page = (QFileInfo(book).size() / 4096 - 3) * 4096;
    {
        QFile file(book);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(page));
        QCOMPARE(file.write(QByteArray(64, '\xff')), qint64(64));
    }
    const QStringList before = QDir(folder).entryList(QDir::Files, QDir::Name);

    frmMain* window = m_fixture.show();
    QVERIFY(window);
    QTRY_COMPARE_WITH_TIMEOUT(window->backups()->fullCopyState(),
                              BookBackups::FullCopyState::Damaged, 20000);
    const auto& messages = m_fixture.dialogs().messages;
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.startsWith(QStringLiteral("The book \"%1\" is damaged: ").arg(book)),
             qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.endsWith(
                 QStringLiteral("It is not backed up, so that your healthy backups stay as they "
                                "are.\r\n\r\nThe newest healthy backup is \"%1\". To restore it, "
                                "close Orisande and run: orisande --restore-backup 2024-04-30")
                     .arg(dated)),
             qPrintable(messages[0].text));
    QCOMPARE(messages[0].icon, MessageIcon::Exclamation);
    QCOMPARE(messages[0].title, ProductTitle);

    // The day's first note is written, but no snapshot of a damaged book is made.
    QTest::mouseClick(txtNote(window)->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), txtNote(window));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("still written"));
    QTest::mouseClick(navigator(window)->button(NavigatorMove::Next), Qt::LeftButton);
    QTRY_VERIFY(!window->backups()->snapshotPending());
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), before);
    QCOMPARE(messages.size(), 1);
}

QTEST_MAIN(DamagedBookBackupsTest)
#include "tst_damagedbookbackups.moc"
