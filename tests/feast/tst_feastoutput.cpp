/*
 * Takes the Feast wizard to its output step and checks what saving and printing leave behind: the
 * bytes on disk, the PDF pages, the messages shown and whether the wizard is still open. A test
 * queues the answers for the file, print and message dialogs in m_dialogs, clicks an output
 * button, then compares what m_dialogs recorded. The chosen writings sit in m_host->selection,
 * which the wizard fills and the output reads. Answers have to be queued before the click, because
 * the dialogs run inside it.
 */
#include "FeastFixtures.h"
#include "WizardDriver.h"
#include "book/reference/ReferenceTables.h"
#include "feast/FeastProgramme.h"
#include "feast/FeastWritings.h"
#include "output/OutputTexts.h"
#include "output/PdfText.h"
#include "output/ui/PrintText.h"
#include "settings/SettingsRecord.h"
#include "support/FileContents.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using orisande::test::ReadFileBytes;
using orisande::test::WriteFileBytes;

using namespace orisande;
using namespace orisande::test;

namespace {

// Compared character for character with the saved text, so the double spaces around the dash and
// the CRLF blank line matter.
const QString Head = QStringLiteral("Centre of Lyon  -  The Feast of Beauty (April 28)\r\n\r\n");
const QString BlockOne =
    Head + QStringLiteral("III  The light of knowledge shines.\r\n\r\nOrisande p.7");
const QString BlockTwo =
    Head + QStringLiteral("XX  The UNITY of the world is its light.\r\n\r\nOrisande p.40");

// Collapses runs of white space, so "Lyon  -  The" becomes "Lyon - The" and the PDF checks do not
// depend on how the extracted text spaces its words. The list is taken by value; the caller's copy
// stays as it was.
QStringList simplified(QStringList lines)
{
    for (QString& line : lines)
        line = line.simplified();
    return lines;
}

} // namespace

// QObject has to be the first base, as moc requires. QtTest runs the private slots as tests, apart
// from initTestCase, init, cleanup and the _data functions.
class FeastOutputTest final : public QObject, public WizardFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void savesTheProgramme();
    void saveAsksInTheHomeFolder();
    void saveClosesTheWizardWhateverHappens_data();
    void saveClosesTheWizardWhateverHappens();
    void failedSaveIsReportedAndKeepsTheOldFile();
    void emptyListGivesAnEmptyFileAndTheMessage();
    void replacedCharactersAreCountedAfterTheDoneMessage();
    void printsOnePagePerWritingAndStaysOpen();
    void cancelledPrintPrintsNothing();

private:
    // A wizard on step 5 with lines 2 and 5 of the "light" list chosen.
    frmFeast* wizardOnStepFive();
};

// Runs once: the tests share the book written here, while init gives them a new host before each
// one.
void FeastOutputTest::initTestCase()
{
    PrepareTestEnvironment();
    writeBook();
}

void FeastOutputTest::init()
{
    freshHost(QStringLiteral("Centre of Lyon"));
    // PDF output lets the print tests write a file that can be read back, with no real printer
    // needed.
    m_host->printer.printer().setOutputFormat(QPrinter::PdfFormat);
}

// QtTest calls this after a failed test too, so a wizard left open does not reach the next one.
void FeastOutputTest::cleanup()
{
    closeWizards();
}

// Returns null when OK cannot be clicked or step 5 is not reached; QVERIFY cannot be used in a
// function that returns a value, so the callers check the pointer.
frmFeast* FeastOutputTest::wizardOnStepFive()
{
    frmFeast* wizard = open();
    GoToTheme(wizard, QStringLiteral("light"));
    PressNextOnTheme(wizard);
    // Indices count from zero: 1 and 4 are the second and fifth lines, sections III and XX, which
    // BlockOne and BlockTwo spell out.
    ClickLines(SelectionList(wizard), {1, 4});
    if (!Click(wizard->selectDialog(), QStringLiteral("cmdFeastSelect_1")))
        return nullptr;
    // Drops what was recorded on the way here, so the message counts in the tests cover the output
    // step alone.
    m_dialogs->clear();
    return wizard->CurrentStep() == 5 ? wizard : nullptr;
}

void FeastOutputTest::savesTheProgramme()
{
    // The wizard is deleted when it closes; QPointer then turns null where a plain pointer would
    // dangle.
    QPointer<frmFeast> wizard = wizardOnStepFive();
    QVERIFY(wizard);
    // Entry 0 is an empty string and the writings start at index 1, which is why count() gives 2
    // for these three entries.
    QCOMPARE(m_host->selection.SelectedWritings, (QStringList{QString(), BlockOne, BlockTwo}));
    // No extension on purpose: the file must get exactly this name, with no ".txt" added.
    const QString target = m_dir.filePath(QStringLiteral("feast"));
    m_dialogs->saveFileAnswers.enqueue(target);
    QVERIFY(Click(wizard, QStringLiteral("cmdOutput_1")));

    const QByteArray marker = PageBreakMarker.toLatin1();
    // The page break marker follows every writing, the last one included, with a blank line on
    // either side.
    const QByteArray expected = BlockOne.toLatin1() + "\r\n\r\n" + marker + "\r\n\r\n" +
                                BlockTwo.toLatin1() + "\r\n\r\n" + marker + "\r\n\r\n";
    QCOMPARE(ReadFileBytes(target), expected);
    QVERIFY(!QFile::exists(target + QStringLiteral(".txt")));
    QCOMPARE(m_dialogs->messages.size(), 1);
    const auto& done = m_dialogs->messages.constFirst();
    QCOMPARE(done.text,
             QStringLiteral("Done. Now exit this program and go to your copy of Microsoft Word, or "
                            "Lotus Word Pro, or WordPerfect etc. and load the file: \r\n\r\n") +
                 QFileInfo(target).absoluteFilePath() + QStringLiteral(" to edit it."));
    QCOMPARE(done.title, QStringLiteral("Orisande"));
    QCOMPARE(done.icon, MessageIcon::Information);
    // Deletion comes through the event loop, so the check has to poll.
    QTRY_VERIFY(wizard.isNull());
    // The list outlives the wizard.
    QCOMPARE(m_host->selection.count(), 2);
}

void FeastOutputTest::saveAsksInTheHomeFolder()
{
    frmFeast* wizard = wizardOnStepFive();
    QVERIFY(wizard);
    QVERIFY(Click(wizard, QStringLiteral("cmdOutput_1")));
    QCOMPARE(m_dialogs->saveFileRequests.size(), 1);
    const SaveFileOptions& options = m_dialogs->saveFileRequests.constFirst();
    QCOMPARE(options.title, QStringLiteral("Save Feast Writings"));
    QCOMPARE(options.filter, QStringLiteral("Text File (*.txt)|*.txt"));
    // Canonical paths make two spellings of one folder, for instance through a symbolic link,
    // compare equal.
    QCOMPARE(QDir(options.initialFolder).canonicalPath(), QDir(TestHome()).canonicalPath());
}

void FeastOutputTest::saveClosesTheWizardWhateverHappens_data()
{
    QTest::addColumn<bool>("cancelDialog");
    QTest::addColumn<bool>("existing");
    QTest::newRow("file dialog cancelled") << true << false;
    QTest::newRow("No to the overwrite question") << false << true;
}

void FeastOutputTest::saveClosesTheWizardWhateverHappens()
{
    QFETCH(bool, cancelDialog);
    QFETCH(bool, existing);
    QPointer<frmFeast> wizard = wizardOnStepFive();
    QVERIFY(wizard);
    const QString target = m_dir.filePath(QStringLiteral("kept.txt"));
    if (existing)
        QVERIFY(WriteFileBytes(target, "an earlier programme"));
    // An empty optional stands for a cancelled file dialog.
    m_dialogs->saveFileAnswers.enqueue(cancelDialog ? std::nullopt
                                                    : std::optional<QString>(target));
    // Queued for both rows but used in the overwrite row alone; the cancelled row must show no
    // message.
    m_dialogs->messageAnswers.enqueue(MessageAnswer::No);
    QVERIFY(Click(wizard, QStringLiteral("cmdOutput_1")));
    QTRY_VERIFY(wizard.isNull());
    QCOMPARE(m_dialogs->messageTexts(), existing ? QStringList{OverwriteQuestion} : QStringList());
    if (existing)
        QCOMPARE(ReadFileBytes(target), QByteArray("an earlier programme"));
}

void FeastOutputTest::failedSaveIsReportedAndKeepsTheOldFile()
{
    QPointer<frmFeast> wizard = wizardOnStepFive();
    QVERIFY(wizard);
    QVERIFY(WriteFileBytes(m_dir.filePath(QStringLiteral("plain")), "plain"));
    // "plain" is an ordinary file, so a path that uses it as a folder cannot be created, whatever
    // rights the user has.
    const QString target = m_dir.filePath(QStringLiteral("plain/feast.txt"));
    m_dialogs->saveFileAnswers.enqueue(target);
    QVERIFY(Click(wizard, QStringLiteral("cmdOutput_1")));
    QTRY_VERIFY(wizard.isNull());
    QCOMPARE(m_dialogs->messages.size(), 1);
    const auto& failure = m_dialogs->messages.constFirst();
    QVERIFY2(failure.text.startsWith(QStringLiteral("Unable to save the file:\r\n\r\n") + target),
             qPrintable(failure.text));
    QCOMPARE(failure.icon, MessageIcon::Exclamation);
    QVERIFY(!failure.text.startsWith(QStringLiteral("Done.")));
    QCOMPARE(ReadFileBytes(m_dir.filePath(QStringLiteral("plain"))), QByteArray("plain"));
}

void FeastOutputTest::emptyListGivesAnEmptyFileAndTheMessage()
{
    QPointer<frmFeast> wizard = wizardOnStepFive();
    QVERIFY(wizard);
    // Emptied only after step 5 is reached, since the selection dialog does not accept an empty
    // choice.
    m_host->selection.clear();
    const QString target = m_dir.filePath(QStringLiteral("empty.txt"));
    QVERIFY(WriteFileBytes(target, "something before"));
    m_dialogs->saveFileAnswers.enqueue(target);
    // The target exists, so the overwrite question comes first and the saved message is at index
    // 1.
    m_dialogs->messageAnswers.enqueue(MessageAnswer::Yes);
    wizard->savetofile();
    QCOMPARE(ReadFileBytes(target), QByteArray());
    QCOMPARE(m_dialogs->messages.size(), 2);
    QCOMPARE(m_dialogs->messages.at(1).text, ProgrammeSavedMessage(target));
}

void FeastOutputTest::replacedCharactersAreCountedAfterTheDoneMessage()
{
    QPointer<frmFeast> wizard = wizardOnStepFive();
    QVERIFY(wizard);
    // A community name typed with letters Windows-1252 does not hold.
    m_host->selection.SelectedWritings = {
        QString(), QStringLiteral("\u015aw\u0119ty  -  The Feast of Beauty (April "
                                  "28)\r\n\r\nIII  Text.\r\n\r\nOrisande p.7")};
    const QString target = m_dir.filePath(QStringLiteral("counted.txt"));
    m_dialogs->saveFileAnswers.enqueue(target);
    QVERIFY(Click(wizard, QStringLiteral("cmdOutput_1")));
    QTRY_VERIFY(wizard.isNull());

    // The saved message comes first, then the count of replaced letters.
    QCOMPARE(m_dialogs->messages.size(), 2);
    QCOMPARE(m_dialogs->messages.at(0).text, ProgrammeSavedMessage(target));
    const MessageCall& count = m_dialogs->messages.at(1);
    QCOMPARE(count.text, QStringLiteral("2 characters could not be written in the Windows-1252 "
                                        "character set and were written as \"?\"."));
    QCOMPARE(count.title, QStringLiteral("Orisande"));
    QCOMPARE(count.icon, MessageIcon::Information);
    // Each of the two letters outside Windows-1252 becomes one question mark.
    QVERIFY(ReadFileBytes(target).startsWith("?w?ty  -  The Feast"));
}

void FeastOutputTest::printsOnePagePerWritingAndStaysOpen()
{
    QPointer<frmFeast> wizard = wizardOnStepFive();
    QVERIFY(wizard);
    const QString file = m_dir.filePath(QStringLiteral("feast.pdf"));
    m_host->printer.printer().setOutputFileName(file);
    // The print answer is the number of copies.
    m_dialogs->printAnswers.enqueue(2);
    QVERIFY(Click(wizard, QStringLiteral("cmdOutput_0")));
    QCOMPARE(m_dialogs->printRequests, 1);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(m_host->printer.printer().copyCount(), 2);
    // Two copies of two writings still give two pages: the copy count goes to the printer and is
    // not written out as repeated pages.
    QCOMPARE(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("2"));
    const QStringList pageOne = {QStringLiteral("Centre of Lyon - The Feast of Beauty (April 28)"),
                                 QString(), QStringLiteral("III The light of knowledge shines."),
                                 QString(), QStringLiteral("Orisande p.7")};
    QCOMPARE(simplified(PdfLines(file, 1)), pageOne);
    QCOMPARE(simplified(PdfLines(file, 2)).at(2),
             QStringLiteral("XX The UNITY of the world is its light."));
    // Saving closes the wizard, printing must not: the pointer is still set and step 5 still
    // shown.
    QVERIFY(wizard);
    QVERIFY(wizard->isVisible());
    QCOMPARE(wizard->CurrentStep(), 5);
    // topLevelWidgets also lists hidden windows, so the print form must be gone, not merely
    // hidden.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(window->objectName() != QStringLiteral("frmPrint"));
}

void FeastOutputTest::cancelledPrintPrintsNothing()
{
    QPointer<frmFeast> wizard = wizardOnStepFive();
    QVERIFY(wizard);
    const QString file = m_dir.filePath(QStringLiteral("never.pdf"));
    m_host->printer.printer().setOutputFileName(file);
    // An empty optional cancels the print dialog; no file may appear, even though the output name
    // is already set.
    m_dialogs->printAnswers.enqueue(std::nullopt);
    QVERIFY(Click(wizard, QStringLiteral("cmdOutput_0")));
    QVERIFY(!QFile::exists(file));
    QVERIFY(wizard);
    QCOMPARE(wizard->CurrentStep(), 5);
    QVERIFY(m_dialogs->messages.isEmpty());
}

// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(FeastOutputTest)
#include "tst_feastoutput.moc"
