// The delivered Jet book dropped into the reader's data folder, as the main
// window meets it at the next start.
#include "JetFixtures.h"
#include "book/records/RecordSet.h"
#include "common/ui/TextBox.h"
#include "shell/ui/frmMain.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/StoredNote.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace orisande;
using orisande::test::MainWindowFixture;

// Both tests put a Jet file in place before the window starts, so the start itself has to import
// or refuse it. The first follows a good book through import, edit and a second start; the second
// cuts the file short and checks that the start fails and leaves the folder as it was.
class MainWindowImportTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    void cleanup() { m_fixture.tearDown(); }

    void deliveredBookOpensWithItsNotesAndIsImportedOnce()
    {
        m_fixture.prepare({});
        const QString book = m_fixture.bookPath();
        QVERIFY(QDir().mkpath(QFileInfo(book).absolutePath()));
        QCOMPARE(test::WriteJetFile(book, test::JetVersion::Jet4,
                                    {test::BookJetTable(test::JetFixtureRows())}),
                 QString());
        // The bytes are read before the start, because afterwards this path holds the imported
        // book and only the kept copy can be compared with them.
        QFile jet(book);
        QVERIFY(jet.open(QIODevice::ReadOnly));
        const QByteArray delivered = jet.readAll();
        jet.close();

        frmMain* window = m_fixture.show();
        QVERIFY(window);
        QVERIFY(m_fixture.dialogs().messages.isEmpty());
        QVERIFY(test::txtMain(window)->text().startsWith(
            QStringLiteral("I. In the beginning was the word.\r\n\r\n")));
        QCOMPARE(test::txtNote(window)->text(), QStringLiteral("My first note."));
        const QString original = QFileInfo(book).absolutePath() + "/Veldrona.original.mdb";
        QFile kept(original);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), delivered); // the Jet file itself is never changed

        // A note written now lives in the imported book, and the next start
        // opens that book without importing again.
        QVERIFY(test::clickInto(test::txtNote(window)));
        // Selecting the whole note first makes the typed text replace it instead of being
        // inserted.
        test::press(Qt::Key_A, Qt::ControlModifier);
        test::type(QStringLiteral("Edited after the import"));
        // Leaving the record stores the edited note, so the book is read only after this call.
        window->datMain().MoveNext();
        QCOMPARE(test::StoredNote(book, 1).toString(), QStringLiteral("Edited after the import"));
        m_fixture.tearDown();

        window = m_fixture.show();
        QVERIFY(window);
        QCOMPARE(test::txtNote(window)->text(), QStringLiteral("Edited after the import"));
        // A second import would have kept another original under a further name, so the absence of
        // that file shows that none took place.
        QVERIFY(!QFileInfo::exists(QFileInfo(book).absolutePath() + "/Veldrona.original.2.mdb"));
    }

    void damagedDeliveredBookEndsWithItsMessageAndWritesNothing()
    {
        m_fixture.prepare({});
        const QString book = m_fixture.bookPath();
        const QString folder = QFileInfo(book).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(test::WriteJetFile(book, test::JetVersion::Jet4,
                                    {test::BookJetTable(test::JetFixtureRows())}),
                 QString());
        QFile jet(book);
        QVERIFY(jet.open(QIODevice::ReadWrite));
        // At most the first 4096 + 1000 = 5096 bytes stay, so the file still begins as a Jet book
        // but breaks off early.
        const QByteArray cut = jet.readAll().left(4096 + 1000);
        QVERIFY(jet.resize(cut.size()));
        jet.close();
        // Listed before the start, so that a kept original or a half-written book would show up as
        // an extra name afterwards.
        const QStringList before = QDir(folder).entryList(QDir::Files);

        // A start that fails gives back no window.
        QVERIFY(!m_fixture.show());

        QCOMPARE(m_fixture.dialogs().messages.size(), 1);
        const test::MessageCall& message = m_fixture.dialogs().messages.constFirst();
        QCOMPARE(message.icon, MessageIcon::Stop);
        QVERIFY2(message.text.contains(book) && message.text.contains(QStringLiteral("damaged")),
                 qPrintable(message.text));
        QCOMPARE(QDir(folder).entryList(QDir::Files), before);
        QFile after(book);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), cut);
    }

private:
    MainWindowFixture m_fixture;
};

QTEST_MAIN(MainWindowImportTest)
#include "tst_mainwindowimport.moc"
