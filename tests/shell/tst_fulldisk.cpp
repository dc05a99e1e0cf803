// A note on a full disk: the book cannot take it, and the files of unsaved
// notes may not either. A copy counts only once its bytes are on the disk;
// when no copy can be written anywhere the note stays in the box, the move
// and the end are refused, and an end without a reader writes the note to
// the error output. Two ways to fill the disk: a real small tmpfs (needs root
// to mount), and a file size limit of 0 bytes on the test's own process (any
// user).
#include "book/notes/UnsavedNotes.h"
#include "book/records/RecordSet.h"
#include "common/ui/TextBox.h"
#include "navigation/ui/NavigatorBar.h"
#include "shell/EndSignals.h"
#include "shell/ui/ProgramEnd.h"
#include "support/FileContents.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/StoredNote.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace orisande;
using namespace orisande::test;

namespace {

const QString Note = QStringLiteral("a note with nowhere to go");

// Fills the file system of folder with one file until it takes no more.
bool Fill(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0)
        return false;
    const QByteArray block(4096, 'x');
    while (::write(descriptor, block.constData(), block.size()) > 0) {
    }
    // The last few bytes a block left.
    while (::write(descriptor, "x", 1) > 0) {
    }
    ::close(descriptor);
    return true;
}

void Free(const QString& folder)
{
    QFile::remove(folder + QStringLiteral("/filler"));
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.txt"), QStringLiteral("*.part")}, QDir::Files);
}

} // namespace

class FullDiskTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void aFullDiskKeepsTheNote_data();
    void aFullDiskKeepsTheNote();
    void aSignalWritesTheNoteToTheErrorOutput();

private:
    bool mountFullTmpfs(const QString& folder);
    void limitFileSize(bool limited);
    void typeNote(const QString& text);

    MainWindowFixture m_fixture;
    QStringList m_mounts;
    bool m_limited = false;
};

void FullDiskTest::initTestCase()
{
    PrepareTestEnvironment();
    // A write past the file size limit is refused with EFBIG, not a signal.
    std::signal(SIGXFSZ, SIG_IGN);
}

void FullDiskTest::cleanup()
{
    limitFileSize(false);
    for (const QString& folder : std::as_const(m_mounts))
        Free(folder);
    m_fixture.tearDown();
    for (const QString& folder : std::as_const(m_mounts))
        ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    m_mounts.clear();
    QDir(TemporaryUnsavedNotesFolder()).removeRecursively();
}

bool FullDiskTest::mountFullTmpfs(const QString& folder)
{
    QDir().mkpath(folder);
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                "size=256k,mode=0700") != 0)
        return false;
    m_mounts << folder;
    return true;
}

void FullDiskTest::limitFileSize(bool limited)
{
    if (limited == m_limited)
        return;
    static_assert(RLIM_INFINITY > 0);
    struct rlimit limit = {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limited ? 0 : limit.rlim_max;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
    m_limited = limited;
}

void FullDiskTest::typeNote(const QString& text)
{
    frmMain* window = m_fixture.window();
    QTest::mouseClick(test::txtNote(window)->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), test::txtNote(window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void FullDiskTest::aFullDiskKeepsTheNote_data()
{
    QTest::addColumn<bool>("tmpfs");         // else a file size limit
    QTest::addColumn<bool>("temporaryFree"); // the temporary folder has room
    QTest::newRow("file size limit: nowhere") << false << false;
    QTest::newRow("full tmpfs: nowhere") << true << false;
    QTest::newRow("full tmpfs: a copy in the temporary folder") << true << true;
}

void FullDiskTest::aFullDiskKeepsTheNote()
{
    QFETCH(bool, tmpfs);
    QFETCH(bool, temporaryFree);
    const QString dataFolder = m_fixture.folders().userDataFolder;
    const QString temporary = TemporaryUnsavedNotesFolder();
    if (tmpfs) {
        QDir(dataFolder).removeRecursively();
        QDir(temporary).removeRecursively();
        if (!mountFullTmpfs(dataFolder) || (!temporaryFree && !mountFullTmpfs(temporary)))
            QSKIP("a tmpfs cannot be mounted here (needs root); the file size limit row runs");
    }
    frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(6));
    QVERIFY(window);
    typeNote(Note);
    if (tmpfs) {
        QVERIFY(Fill(dataFolder));
        if (!temporaryFree)
            QVERIFY(Fill(temporary));
    } else {
        limitFileSize(true);
    }
    const auto& messages = m_fixture.dialogs().messages;
    const auto& choices = m_fixture.dialogs().choices;
    QTest::mouseClick(test::navigator(window)->button(NavigatorMove::Next), Qt::LeftButton);

    // The reader stays on the section with the note in the box.
    QCOMPARE(window->datMain().field(QStringLiteral("ID")).toLongLong(), 1);
    QCOMPARE(test::txtNote(window)->text(), Note);
    // No empty or cut copy is left anywhere.
    const QString dataCopies = UnsavedNotesFolder(dataFolder);
    QCOMPARE(FilesIn(dataCopies), QStringList());
    if (temporaryFree) {
        const QStringList files = FilesIn(temporary);
        QCOMPARE(files.size(), 1);
        QCOMPARE(ReadFileBytes(QDir(temporary).filePath(files[0])), Note.toUtf8());
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.contains(QDir(temporary).filePath(files[0])));
        QVERIFY(choices.isEmpty());
        // With a copy kept, the end goes on, and says where the note is.
        window->close();
        QTRY_VERIFY(!MainWindowExists());
        const QStringList texts = m_fixture.dialogs().messageTexts();
        QVERIFY2(std::any_of(texts.begin(), texts.end(),
                             [](const QString& text) {
                                 return text.contains(
                                     QStringLiteral("offers it back when it starts next"));
                             }),
                 qPrintable(texts.join(QStringLiteral(" | "))));
        return;
    }
    QCOMPARE(FilesIn(temporary), QStringList());
    QVERIFY(messages.isEmpty());
    QCOMPARE(choices.size(), 1);
    QVERIFY2(choices[0].text.contains(QStringLiteral("could not be written to a file either")),
             qPrintable(choices[0].text));

    // The end is refused too: the window stays, the note in its box.
    window->close();
    QCOMPARE(choices.size(), 2);
    QVERIFY2(choices[1].text.contains(QStringLiteral("So Orisande stays open")),
             qPrintable(choices[1].text));
    QVERIFY(window->isVisible());
    QCOMPARE(test::txtNote(window)->text(), Note);

    // Room again: the end saves the note in the book.
    if (tmpfs) {
        Free(dataFolder);
    } else {
        limitFileSize(false);
    }
    const QString book = m_fixture.bookPath();
    window->close();
    QTRY_VERIFY(!MainWindowExists());
    QCOMPARE(StoredNote(book, 1), QVariant(Note));
    QCOMPARE(choices.size(), 2);
}

void FullDiskTest::aSignalWritesTheNoteToTheErrorOutput()
{
    frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(6));
    QVERIFY(window);
    typeNote(Note);
    const EndSignals endSignals;
    QVERIFY(endSignals.isInstalled());
    ProgramEnd programEnd;
    QPointer<frmMain> mainWindow(window);
    connect(&endSignals, &EndSignals::received, &programEnd,
            [&programEnd, &mainWindow] { programEnd.EndAsExit(mainWindow); });

    // The error output goes to a pipe (a pipe knows no file size limit).
    int pipeEnds[2] = {-1, -1};
    QVERIFY(::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) == 0);
    const int savedError = ::dup(STDERR_FILENO);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    limitFileSize(true);
    ::raise(SIGTERM);
    QTRY_VERIFY(!MainWindowExists());
    limitFileSize(false);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    QByteArray written(65536, '\0');
    const ssize_t got = ::read(pipeEnds[0], written.data(), written.size());
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    written.truncate(got > 0 ? got : 0);
    QVERIFY2(written.contains("orisande: the note on section I follows:\n" + Note.toUtf8() + '\n'),
             written.constData());
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
    QVERIFY(m_fixture.dialogs().choices.isEmpty());
}

QTEST_MAIN(FullDiskTest)
#include "tst_fulldisk.moc"
