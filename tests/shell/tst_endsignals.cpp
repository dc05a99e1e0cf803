// SIGTERM, SIGINT and SIGHUP end the run as File, Exit does; so far as the
// session manager asks, the note and the settings are written at once.
#include "book/notes/NoteBinding.h"
#include "book/records/RecordSet.h"
#include "common/ui/Dialogs.h"
#include "common/ui/QtDialogs.h"
#include "common/ui/TextBox.h"
#include "settings/SettingsRecord.h"
#include "shell/EndSignals.h"
#include "shell/ui/ProgramEnd.h"
#include "support/FileContents.h"
#include "support/FocusKeys.h"
#include "support/LockingProgram.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/StoredNote.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <unistd.h>

using namespace orisande;
using namespace orisande::test;

// Ends the run of a main window on a five-row book and checks what survives. Each test starts with
// its own window, signal receiver and program end, joined so that a received signal calls
// EndAsExit on the window. The tests type a note without leaving its section, then send a real
// signal to their own process or call CommitData directly. What was kept is read back from the
// book, the settings file or the folder of unsaved notes, and the scripted dialogs show whether
// the reader was asked anything.
class EndSignalsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();
    void cleanup();

    void aSignalEndsTheRunAsExitDoes_data();
    void aSignalEndsTheRunAsExitDoes();
    void aSignalDismissesAnOpenMessageBox();
    void anEndWithoutAReaderAsksNothingAndLosesNothing();
    void theSessionManagersCommitWritesAndGoesOn();

private:
    void typeNote(const QString& text);

    MainWindowFixture m_fixture;
    // Becomes null when the window is deleted, so a late signal hands EndAsExit a null pointer and
    // not a dangling one.
    QPointer<frmMain> m_window;
    std::unique_ptr<EndSignals> m_signals;
    std::unique_ptr<ProgramEnd> m_end; // the start-up's, fresh for each test
};

void EndSignalsTest::init()
{
    m_end = std::make_unique<ProgramEnd>();
    m_signals = std::make_unique<EndSignals>();
    QVERIFY(m_signals->isInstalled());
    // The lambda reads m_window when a signal arrives, not now, so it can be connected before the
    // window exists.
    connect(m_signals.get(), &EndSignals::received, this, [this] { m_end->EndAsExit(m_window); });
    m_window = m_fixture.start(MainWindowFixture::SimpleRows(5));
    QVERIFY(m_window);
}

void EndSignalsTest::cleanup()
{
    // The window goes first, while the objects that can end it still exist. The signals go before
    // the program end because their handler dereferences m_end.
    m_fixture.tearDown();
    m_signals.reset();
    m_end.reset();
}

void EndSignalsTest::typeNote(const QString& text)
{
    QVERIFY(clickInto(test::txtNote(m_window)));
    // Selects the whole note, so the typed text replaces it and the tests can compare the stored
    // note exactly.
    press(Qt::Key_A, Qt::ControlModifier);
    type(text);
}

// Qt Test runs the test once for each row, with init and cleanup around each, so every signal ends
// a fresh window.
void EndSignalsTest::aSignalEndsTheRunAsExitDoes_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM, a shutdown") << int(SIGTERM);
    QTest::newRow("SIGINT, Ctrl+C") << int(SIGINT);
    QTest::newRow("SIGHUP, a logout") << int(SIGHUP);
}

void EndSignalsTest::aSignalEndsTheRunAsExitDoes()
{
    QFETCH(int, signalNumber);
    typeNote(QStringLiteral("pending at the end"));
    press(Qt::Key_F3, Qt::ShiftModifier); // three sections per page
    QCOMPARE(m_fixture.settings().Settings.ParagraphsPerPage, qint16(3));
    // A spy counts only what is emitted after it is made, so it must exist before the signal is
    // sent.
    QSignalSpy unloaded(m_window.data(), &frmMain::unloaded);

    QCOMPARE(::kill(::getpid(), signalNumber), 0);
    // A result of 0 from kill says only that the signal was sent. The wait keeps the event loop
    // running until the window has unloaded.
    QTRY_COMPARE(unloaded.count(), 1);
    QVERIFY(m_end->EndRequested());
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(QStringLiteral("pending at the end")));
    QVERIFY(ReadFileBytes(m_fixture.settingsPath()).contains("ParagraphsPerPage=3"));
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
}

void EndSignalsTest::aSignalDismissesAnOpenMessageBox()
{
    QtDialogs qtDialogs;
    // Hands the dialogs to the real ones, as the test needs an actual QMessageBox on the screen.
    m_fixture.dialogs().handOver = &qtDialogs;
    typeNote(QStringLiteral("saved past the box"));
    QSignalSpy unloaded(m_window.data(), &frmMain::unloaded);
    // If the signal did not dismiss it, the box would wait for ever: this
    // closes it after a while, and the test fails.
    bool dismissedByTheTest = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            dismissedByTheTest = true;
            box->done(0);
        }
    });
    // The key press below does not return while the box is open, so the wait for the box and the
    // signal have to be queued before it.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        rescue.start(20000);
        ::kill(::getpid(), SIGTERM);
    });
    // Copy with nothing selected in the page (in the note Ctrl+C copies the
    // note's text): the program's own information box.
    QVERIFY(clickInto(test::txtMain(m_window)));
    press(Qt::Key_C, Qt::ControlModifier);
    QVERIFY(!dismissedByTheTest);
    QTRY_COMPARE(unloaded.count(), 1);
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(QStringLiteral("saved past the box")));
    // The dialogs handed over are a local of this test, so the fixture must not keep pointing to
    // them after it.
    m_fixture.dialogs().handOver = nullptr;
}

void EndSignalsTest::anEndWithoutAReaderAsksNothingAndLosesNothing()
{
    typeNote(QStringLiteral("nowhere but a file"));
    QSignalSpy unloaded(m_window.data(), &frmMain::unloaded);
    {
        // The other program holds its lock on the book until the window has unloaded, so the note
        // has to go to a file. It lets go before the book is read below.
        LockingProgram other(m_fixture.bookPath());
        QVERIFY2(other.isLocked(), qPrintable(other.describe()));
        QCOMPARE(::kill(::getpid(), SIGTERM), 0);
        QTRY_COMPARE(unloaded.count(), 1);
        QVERIFY(other.release());
    }
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
    QVERIFY(m_fixture.dialogs().choices.isEmpty());
    const QDir folder(m_fixture.folders().userDataFolder + QStringLiteral("/unsaved-notes"));
    const QStringList files = folder.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(ReadFileBytes(folder.filePath(files[0])), QByteArray("nowhere but a file"));
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1).toString(), QString());
}

void EndSignalsTest::theSessionManagersCommitWritesAndGoesOn()
{
    typeNote(QStringLiteral("committed"));
    press(Qt::Key_F4, Qt::ShiftModifier);
    // The checks follow without waiting, so the note and settings must be written by the time this
    // call returns.
    m_window->CommitData();
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(QStringLiteral("committed")));
    QVERIFY(ReadFileBytes(m_fixture.settingsPath()).contains("ParagraphsPerPage=4"));
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->noteBinding().isDirty());
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
    // The run goes on as before: the next edit is written at the next move.
    typeNote(QStringLiteral("after the commit"));
    m_window->datMain().MoveNext();
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(QStringLiteral("after the commit")));
}

QTEST_MAIN(EndSignalsTest)
#include "tst_endsignals.moc"
