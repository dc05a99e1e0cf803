/*
 * Runs ExportText against scripted dialogs and real files, then checks the bytes on the disk and
 * the messages shown. Answers are queued in ScriptedDialogs before the call, because ExportText
 * asks for the file and for permission to overwrite while it runs; the requests and messages it
 * recorded are compared afterwards. composesTheFile pins ExportFileEncoding to literal bytes, and
 * so the other tests can use its result as the expected contents. Failed writes are provoked by
 * paths that cannot be created and by a lowered file size limit.
 */
#include "common/Titles.h"
#include "output/ExportFile.h"
#include "output/OutputTexts.h"
#include "output/SafeFileWriter.h"
#include "output/ui/ExportText.h"
#include "support/FileContents.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using orisande::test::ReadFileBytes;
using orisande::test::WriteFileBytes;

using namespace orisande;
using orisande::test::ScriptedDialogs;

namespace {

// The default note has a line break inside, so the usual sample also covers a note of several
// lines. Tests that need the shorter ending pass an empty note.
ExportInputs sampleInputs(const QString& note = QStringLiteral("Read again\r\nwith care"))
{
    return {QStringLiteral("Orisande - Section IV  p.12"),
            QStringLiteral("IV. The first line.\r\n\r\nV. The second.\r\n\r\n"), note,
            QVariant(qlonglong(12))};
}

// Lowers the largest file this process may write, so that a write fails as on
// a full disk; root is not stopped by permissions.
class FileSizeLimit final
{
public:
    // The limit holds for the whole process, not for one file, so the object should live only
    // around the write that is meant to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit
        // fails with EFBIG instead, and the code under test can report it. This has to come before
        // the limit is lowered.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limited = m_previous;
        // Only the soft limit changes. A process without privileges could not raise a lowered hard
        // limit again, and the destructor would fail to restore it.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // Undone in the reverse order: the signal stays ignored until the old limit is back.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would restore the old limit at its own end, while the original was still meant to
    // hold it down.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

class ExportTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { orisande::test::PrepareTestEnvironment(); }
    // Qt Test calls this before each test function and again before each data row, so no queued
    // answer or recorded message passes from one row to the next.
    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        QVERIFY(m_dir.isValid());
    }

    void composesTheFile_data();
    void composesTheFile();
    void asksForTheFileInTheHomeFolder();
    void cancelWritesNothing();
    void newFileIsWrittenWithoutAsking();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void lockedFileCountsAsExisting();
    void nameWithoutExtensionIsKept();
    void failedWriteIsReported_data();
    void failedWriteIsReported();
    void failedWriteLeavesTheOldFile();
    void replacedCharactersAreCounted_data();
    void replacedCharactersAreCounted();
    void failedWriteCountsNothing();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    std::unique_ptr<ScriptedDialogs> m_dialogs; // fresh for each test
    // Shared by all tests of the run, so files stay behind for later tests and rows. A test that
    // needs its target to be absent uses a name of its own or removes the file first.
    QTemporaryDir m_dir;
};

void ExportTest::composesTheFile_data()
{
    QTest::addColumn<ExportInputs>("inputs");
    QTest::addColumn<QByteArray>("bytes");

    // The caption and an empty line, the page text with its own closing line breaks, two more line
    // breaks, then the reference. There is no line break after "p.12", because what follows
    // depends on the note.
    const QByteArray head = "Orisande - Section IV  p.12\r\n\r\nIV. The first line.\r\n\r\nV. The "
                            "second.\r\n\r\n\r\n\r\nOrisande p.12";
    QTest::newRow("note follows the reference on its line")
        << sampleInputs() << head + "Your Note:\r\nRead again\r\nwith care\r\n";
    QTest::newRow("empty note") << sampleInputs(QString()) << head + "\r\n";
    // A note counts only from two characters on: "x" gives the same file as an empty note, while
    // "ok" in the next row is written under its heading.
    QTest::newRow("one-character note") << sampleInputs(QStringLiteral("x")) << head + "\r\n";
    QTest::newRow("two-character note")
        << sampleInputs(QStringLiteral("ok")) << head + "Your Note:\r\nok\r\n";

    // Only the reference at the end loses its number. The "p.12" in the caption is plain text and
    // stays.
    ExportInputs nullPage = sampleInputs(QString());
    nullPage.page = QVariant();
    QTest::newRow("null page leaves the number out")
        << nullPage
        << QByteArray("Orisande - Section IV  p.12\r\n\r\nIV. The first line.\r\n\r\nV. The "
                      "second.\r\n\r\n\r\n\r\nOrisande p.\r\n");

    const ExportInputs accented{QStringLiteral("Orisande - Section I  p.3"),
                                QStringLiteral("I. Bah\u00e1'\u00ed \u2018quoted\u2019 \u2014 "
                                               "\u20ac5"),
                                QStringLiteral("caf\u00e9"), QVariant(3)};
    // Each accented letter, quotation mark, dash and euro sign becomes a single byte. The literal
    // is broken after "\x80" because a hexadecimal escape takes in every hex digit that follows,
    // and would swallow the "5".
    QTest::newRow("Windows-1252 bytes, no byte-order mark")
        << accented
        << QByteArray("Orisande - Section I  p.3\r\n\r\nI. Bah\xe1'\xed \x91quoted\x92 \x97 "
                      "\x80"
                      "5\r\n\r\nOrisande p.3Your Note:\r\ncaf\xe9\r\n");
}

void ExportTest::composesTheFile()
{
    QFETCH(ExportInputs, inputs);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ExportFileEncoding(inputs).bytes, bytes);

    const QString target = path(QStringLiteral("export.txt"));
    // The rows share one target. A file left by the row before would bring up the overwrite
    // question, for which no answer is queued.
    QFile::remove(target);
    m_dialogs->saveFileAnswers.enqueue(target);
    ExportText(*m_dialogs, nullptr, inputs);
    QCOMPARE(ReadFileBytes(target), bytes);
}

void ExportTest::asksForTheFileInTheHomeFolder()
{
    ExportText(*m_dialogs, nullptr, sampleInputs());
    QCOMPARE(m_dialogs->saveFileRequests.size(), 1);
    const SaveFileOptions& options = m_dialogs->saveFileRequests.constFirst();
    QCOMPARE(options.filter, QStringLiteral("Text File (*.txt)|*.txt"));
    QCOMPARE(options.title, QStringLiteral("Save text (All)"));
    // Canonical paths are compared so that a symbolic link on the way to the home folder makes no
    // difference.
    QCOMPARE(QDir(options.initialFolder).canonicalPath(),
             QDir(orisande::test::TestHome()).canonicalPath());
}

void ExportTest::cancelWritesNothing()
{
    // The folder may hold files of earlier tests, so the listing is compared with the one from
    // before the call instead of with an empty one.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    // An empty optional stands for a file dialog that was cancelled.
    m_dialogs->saveFileAnswers.enqueue(std::nullopt);
    ExportText(*m_dialogs, nullptr, sampleInputs());
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
}

void ExportTest::newFileIsWrittenWithoutAsking()
{
    const QString target = path(QStringLiteral("fresh.txt"));
    m_dialogs->saveFileAnswers.enqueue(target);
    ExportText(*m_dialogs, nullptr, sampleInputs());
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(ReadFileBytes(target), ExportFileEncoding(sampleInputs()).bytes);
}

void ExportTest::overwriteQuestion_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Yes replaces the whole file") << MessageAnswer::Yes << true;
    QTest::newRow("No leaves it byte for byte") << MessageAnswer::No << false;
}

void ExportTest::overwriteQuestion()
{
    QFETCH(MessageAnswer, answer);
    QFETCH(bool, replaced);
    const QString target = path(QStringLiteral("existing.txt"));
    // Longer than the export, so a partial overwrite would show.
    const QByteArray old = QByteArray(4000, 'o');
    // Written anew for each row, since the "Yes" row leaves the export in its place.
    QVERIFY(WriteFileBytes(target, old));
    m_dialogs->saveFileAnswers.enqueue(target);
    m_dialogs->messageAnswers.enqueue(answer);
    ExportText(*m_dialogs, nullptr, sampleInputs());

    QCOMPARE(m_dialogs->messages.size(), 1);
    const auto& question = m_dialogs->messages.constFirst();
    QCOMPARE(question.text, QStringLiteral("File Exists. Overwrite it?"));
    QCOMPARE(question.title, QStringLiteral("Orisande"));
    QCOMPARE(question.icon, MessageIcon::Question);
    QCOMPARE(question.buttons, MessageButtons::YesNo);
    QCOMPARE(ReadFileBytes(target), replaced ? ExportFileEncoding(sampleInputs()).bytes : old);
}

void ExportTest::lockedFileCountsAsExisting()
{
    const QString target = path(QStringLiteral("locked.txt"));
    QVERIFY(WriteFileBytes(target, "held by another program"));
    // With all permissions taken away the file cannot be opened by an ordinary user, yet it must
    // still bring up the question instead of passing for a new file.
    QVERIFY(QFile::setPermissions(target, QFileDevice::Permissions()));
    m_dialogs->saveFileAnswers.enqueue(target);
    m_dialogs->messageAnswers.enqueue(MessageAnswer::Yes);
    ExportText(*m_dialogs, nullptr, sampleInputs());
    QCOMPARE(m_dialogs->messageTexts(), QStringList{OverwriteQuestion});
    // The test needs read permission back before it can look at the contents. That they are the
    // new ones shows that the old file's permissions did not stop the replacement.
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(ReadFileBytes(target), ExportFileEncoding(sampleInputs()).bytes);
}

void ExportTest::nameWithoutExtensionIsKept()
{
    // The dialog's filter names *.txt, but a name given without an extension is used exactly as it
    // is.
    const QString target = path(QStringLiteral("page"));
    m_dialogs->saveFileAnswers.enqueue(target);
    ExportText(*m_dialogs, nullptr, sampleInputs());
    QVERIFY(QFile::exists(target));
    QVERIFY(!QFile::exists(target + QStringLiteral(".txt")));
    QCOMPARE(ReadFileBytes(target), ExportFileEncoding(sampleInputs()).bytes);
}

void ExportTest::failedWriteIsReported_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("reason");
    // plain.txt is written as a regular file by the test itself, so a path that goes through it as
    // if it were a folder cannot be opened.
    QTest::newRow("under a regular file") << "plain.txt/inside.txt"
                                          << "Not a directory";
    QTest::newRow("in a missing folder") << "missing/page.txt"
                                         << "No such file or directory";
}

void ExportTest::failedWriteIsReported()
{
    QFETCH(QString, relative);
    QFETCH(QString, reason);
    QVERIFY(WriteFileBytes(path(QStringLiteral("plain.txt")), "plain"));
    const QString target = path(relative);
    m_dialogs->saveFileAnswers.enqueue(target);
    ExportText(*m_dialogs, nullptr, sampleInputs());

    // The target does not exist, so no overwrite question comes before the failure message.
    QCOMPARE(m_dialogs->messages.size(), 1);
    const auto& failure = m_dialogs->messages.constFirst();
    QCOMPARE(failure.title, ProductTitle);
    QCOMPARE(failure.icon, MessageIcon::Exclamation);
    QCOMPARE(failure.buttons, MessageButtons::Ok);
    QVERIFY2(failure.text.contains(target), qPrintable(failure.text));
    QVERIFY2(failure.text.contains(reason), qPrintable(failure.text));
    // Writing to the same path again fails for the same reason, which yields the error that the
    // expected message is built from. The content "x" plays no part.
    QCOMPARE(failure.text, WriteFailureMessage(target, WriteFileWhole(target, "x")));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(ReadFileBytes(path(QStringLiteral("plain.txt"))), QByteArray("plain"));
}

void ExportTest::failedWriteLeavesTheOldFile()
{
    // A folder of its own, so that the listing at the end can demand exactly one file.
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("notes.txt"));
    const QByteArray old = "the reader's earlier export";
    QVERIFY(WriteFileBytes(target, old));
    m_dialogs->saveFileAnswers.enqueue(target);
    m_dialogs->messageAnswers.enqueue(MessageAnswer::Yes);
    {
        // The export is longer than this: its write fails part way.
        const FileSizeLimit limit(40);
        // The caption and the empty line after it take 27 + 4 = 31 bytes, so the limit of 40 is
        // reached within the first line of the page text. The block ends the limit before the
        // checks, whose own output might otherwise run into it.
        ExportText(*m_dialogs, nullptr, sampleInputs());
    }
    QCOMPARE(m_dialogs->messages.size(), 2);
    QCOMPARE(m_dialogs->messages.at(0).text, OverwriteQuestion);
    const QString failure = m_dialogs->messages.at(1).text;
    QVERIFY2(failure.startsWith(QStringLiteral("Unable to save the file:\r\n\r\n") + target),
             qPrintable(failure));
    QVERIFY2(failure.contains(QStringLiteral("File too large")), qPrintable(failure));
    // The reader agreed to the overwrite, but the old contents must survive until the new ones are
    // written completely.
    QCOMPARE(ReadFileBytes(target), old);
    // Nothing half written is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("notes.txt")});
}

void ExportTest::replacedCharactersAreCounted_data()
{
    QTest::addColumn<ExportInputs>("inputs");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QStringList>("messages");

    const QString twoReplaced = QStringLiteral(
        "2 characters could not be written in the Windows-1252 character set and were written as "
        "\"?\".");
    ExportInputs page = sampleInputs(QString());
    page.pageText = QStringLiteral("IV. K\u0101ma and \u4e2d, \u2018quoted\u2019 \u20ac5?\r\n\r\n");
    QTest::newRow("a page with two characters outside Windows-1252")
        << page << false << QStringList{twoReplaced};
    QTest::newRow("the count comes after the overwrite question")
        << page << true << QStringList{OverwriteQuestion, twoReplaced};
    // One such character in the note and one in the caption: the count covers the whole file, not
    // just the page text, and comes as one message.
    ExportInputs spread = sampleInputs(QStringLiteral("my note \u03c9"));
    spread.caption += QStringLiteral(" \u0101");
    QTest::newRow("caption and note count too") << spread << false << QStringList{twoReplaced};
    QTest::newRow("a page without them says nothing") << sampleInputs() << false << QStringList();
}

void ExportTest::replacedCharactersAreCounted()
{
    QFETCH(ExportInputs, inputs);
    QFETCH(bool, existing);
    QFETCH(QStringList, messages);
    const QString target = path(QStringLiteral("counted.txt"));
    QFile::remove(target);
    if (existing)
        QVERIFY(WriteFileBytes(target, "before"));
    m_dialogs->saveFileAnswers.enqueue(target);
    // Queued for every row, but used only where the file exists and the question is asked.
    m_dialogs->messageAnswers.enqueue(MessageAnswer::Yes);
    ExportText(*m_dialogs, nullptr, inputs);

    QCOMPARE(m_dialogs->messageTexts(), messages);
    // Where a notice is expected it is the last message, after any overwrite question, so its
    // title, icon and button are checked there.
    if (!messages.isEmpty() && messages.constLast() != OverwriteQuestion) {
        const auto& notice = m_dialogs->messages.constLast();
        QCOMPARE(notice.title, QStringLiteral("Orisande"));
        QCOMPARE(notice.icon, MessageIcon::Information);
        QCOMPARE(notice.buttons, MessageButtons::Ok);
    }
    // The file is as it always was: every such character a "?".
    const QByteArray bytes = ReadFileBytes(target);
    QCOMPARE(bytes, ExportFileEncoding(inputs).bytes);
    // Question marks already in the text are added to the replaced ones. The first row has one of
    // its own and two replaced, so the file must hold 1 + 2 = 3.
    QCOMPARE(bytes.count('?'),
             ComposeExportText(inputs).count(QLatin1Char('?')) + (messages.isEmpty() ? 0 : 2));
}

void ExportTest::failedWriteCountsNothing()
{
    ExportInputs page = sampleInputs(QString());
    // Both characters would be replaced, but the folder is missing and nothing is written. The
    // failure must be the only message, since a count would describe a file that does not exist.
    page.pageText = QStringLiteral("\u0101\u0101");
    m_dialogs->saveFileAnswers.enqueue(path(QStringLiteral("missing/page.txt")));
    ExportText(*m_dialogs, nullptr, page);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QVERIFY(m_dialogs->messages.constFirst().text.startsWith(QStringLiteral("Unable to save")));
}

QTEST_MAIN(ExportTest)
#include "tst_export.moc"
