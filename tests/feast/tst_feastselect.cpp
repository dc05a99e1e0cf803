/*
 * Checks the passage from the wizard's theme step through the selection dialog to step 5. Pressing
 * Next on the theme searches the book, may ask through m_dialogs whether to go on with too few
 * results, and then opens a dialog listing the matches. OK writes the chosen sections into
 * m_host->selection and moves the wizard on; Cancel and Esc reset that list and leave the wizard
 * on step 4. The selection belongs to the host, so it can be compared after the dialog is gone.
 */
#include "FeastFixtures.h"
#include "WizardDriver.h"
#include "book/reference/ReferenceTables.h"
#include "feast/FeastWritings.h"
#include "settings/SettingsRecord.h"
#include "support/FocusKeys.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace orisande;
using namespace orisande::test;

namespace {

// Ends in a space so that a place name can be appended directly, as in "of " + "Lyon".
const QString Community =
    QStringLiteral("The Local Spiritual Assembly of the Bah\u00e1'\u00eds of ");

// Reads the step as the user sees it, to be checked beside CurrentStep().
QString stepLabel(frmFeast* wizard)
{
    return Control<QLabel>(wizard, QStringLiteral("lblStepNumber"))->text();
}

} // namespace

class FeastSelectTest final : public QObject, public WizardFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void themeIsTrimmed();
    void quoteInTheThemeIsLiteral();
    void fewerFoundThanRequested_data();
    void fewerFoundThanRequested();
    void listsAtMost500_data();
    void listsAtMost500();
    void choosingLinesTwoAndFive();
    void okWithNothingSelectedKeepsTheDialog();
    void cancelEmptiesTheWritings_data();
    void cancelEmptiesTheWritings();
    void previousFromStepFiveKeepsTheTheme();
};

// The book is written once; a test that needs other rows, such as listsAtMost500, writes a book of
// its own.
void FeastSelectTest::initTestCase()
{
    PrepareTestEnvironment();
    writeBook();
}

void FeastSelectTest::init()
{
    freshHost(Community);
}

void FeastSelectTest::cleanup()
{
    closeWizards();
}

// The spaces and the tab around the word must not take part in the search, or "light" would not be
// found.
void FeastSelectTest::themeIsTrimmed()
{
    frmFeast* wizard = open();
    GoToTheme(wizard, QStringLiteral("  light \t"));
    PressNextOnTheme(wizard);
    QVERIFY(m_dialogs->messages.isEmpty()); // 6 found, 5 requested: no question
    QListWidget* list = SelectionList(wizard);
    QVERIFY(list);
    // The requested number does not cap the list: six matches are shown for five requested.
    QCOMPARE(list->count(), 6);
    // Ids run parallel to the lines: index 3 holds id 12 and shows section XII, index 5 holds id
    // 21 and shows XXI.
    QCOMPARE(wizard->selectDialog()->listIds(), (QVector<qint64>{1, 3, 6, 12, 20, 21}));
    QCOMPARE(list->item(3)->text(), QStringLiteral("XII        Page: 23    Light upon light...."));
    // The excerpt is cut after 70 characters, here in the middle of a word, and then gets its
    // dots.
    QCOMPARE(
        list->item(5)->text(),
        QStringLiteral("XXI        Page: 42    Bah\u00e1'\u00ed gardens of light and a long text "
                       "that goes on well past the sev..."));
    // In this mode a click toggles a line without clearing the others, which ClickLines depends
    // on.
    QCOMPARE(list->selectionMode(), QAbstractItemView::MultiSelection);
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(wizard->selectDialog()->windowTitle(),
             QStringLiteral("Select those Writtings for your Feast"));
}

// An apostrophe ends a string in SQL, so the search has to treat it as part of the text for
// "God's" to match its one section.
void FeastSelectTest::quoteInTheThemeIsLiteral()
{
    frmFeast* wizard = open();
    GoToTheme(wizard, QStringLiteral("God's"));
    // One match is fewer than the five requested, so the question will come and needs an answer
    // ready.
    m_dialogs->messageAnswers.enqueue(MessageAnswer::Yes);
    PressNextOnTheme(wizard);
    // Only the question about the number: no engine error, no widened search.
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList{QStringLiteral(
                 "Only 1 Writings were found, while you requested  5\r\n\r\nContinue on?")});
    QCOMPARE(wizard->selectDialog()->listIds(), QVector<qint64>{4});
}

void FeastSelectTest::fewerFoundThanRequested_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("Yes lists all three") << MessageAnswer::Yes;
    QTest::newRow("No stays on step 4") << MessageAnswer::No;
}

void FeastSelectTest::fewerFoundThanRequested()
{
    QFETCH(MessageAnswer, answer);
    frmFeast* wizard = open();
    GoToTheme(wizard, QStringLiteral("unity"));
    m_dialogs->messageAnswers.enqueue(answer);
    PressNextOnTheme(wizard);
    QCOMPARE(m_dialogs->messages.size(), 1);
    const auto& question = m_dialogs->messages.constFirst();
    QCOMPARE(
        question.text,
        QStringLiteral("Only 3 Writings were found, while you requested  5\r\n\r\nContinue on?"));
    QCOMPARE(question.title, QStringLiteral("Orisande"));
    QCOMPARE(question.icon, MessageIcon::Question);
    QCOMPARE(question.buttons, MessageButtons::YesNo);
    // Both answers leave the wizard on step 4: Yes only opens the dialog, and step 5 follows its
    // OK button.
    QCOMPARE(wizard->CurrentStep(), 4);
    if (answer == MessageAnswer::Yes) {
        QVERIFY(SelectionList(wizard));
        QCOMPARE(SelectionList(wizard)->count(), 3);
        QCOMPARE(wizard->selectDialog()->listIds(), (QVector<qint64>{1, 7, 20}));
    } else {
        QVERIFY(!wizard->selectDialog());
    }
}

// The rows sit on both sides of the limit. At exactly 500 nothing is left out, yet the caption
// already changes.
void FeastSelectTest::listsAtMost500_data()
{
    QTest::addColumn<int>("matching");
    QTest::newRow("exactly 500: all listed, caption changes") << 500;
    QTest::newRow("501: only the first 500") << 501;
    QTest::newRow("499: all listed, caption kept") << 499;
}

void FeastSelectTest::listsAtMost500()
{
    QFETCH(int, matching);
    // The row's number goes into the file name, so the rows do not share a book.
    const QString path = m_dir.filePath(QStringLiteral("grace%1.mdb").arg(matching));
    QCOMPARE(WriteBook(path, GraceRows(matching)), QString());
    frmFeast* wizard = open(path);
    GoToTheme(wizard, QStringLiteral("grace"));
    PressNextOnTheme(wizard);
    // No message appears even when a match is dropped; the caption alone tells of the limit.
    QVERIFY(m_dialogs->messages.isEmpty());
    QListWidget* list = SelectionList(wizard);
    QVERIFY(list);
    QCOMPARE(list->count(), std::min(matching, 500));
    QCOMPARE(wizard->selectDialog()->listIds().size(), list->count());
    // With 501 matches the last id is 500, so it is the final match that is left out.
    QCOMPARE(wizard->selectDialog()->listIds().constLast(), qint64(std::min(matching, 500)));
    QCOMPARE(wizard->selectDialog()->windowTitle(),
             matching >= 500 ? QStringLiteral("Only 500 headers can be shown")
                             : QStringLiteral("Select those Writtings for your Feast"));
}

void FeastSelectTest::choosingLinesTwoAndFive()
{
    frmFeast* wizard = open();
    auto* name = Control<QPlainTextEdit>(wizard, QStringLiteral("txtCommunityName"));
    // Set while the wizard is on its first step, so that the name is taken over on the way to the
    // theme and appears in the headings.
    name->setPlainText(Community + QStringLiteral("Lyon"));
    GoToTheme(wizard, QStringLiteral("light"));
    PressNextOnTheme(wizard);
    QListWidget* list = SelectionList(wizard);
    QVERIFY(list);
    // Index 3 is selected and then deselected, which leaves 1 and 4: ids 3 and 20, sections III
    // and XX.
    ClickLines(list, {1, 4, 3, 3}); // the third click on line 4 takes it back
    QCOMPARE(list->selectedItems().size(), 2);
    QPointer<frmFeastSelect> dialog = wizard->selectDialog();
    QVERIFY(Click(dialog, QStringLiteral("cmdFeastSelect_1")));

    const QString head =
        Community + QStringLiteral("Lyon  -  The Feast of Beauty (April 28)\r\n\r\n");
    // The first entry is an empty string; the writings follow in list order.
    const QStringList expected = {
        QString(), head + QStringLiteral("III  The light of knowledge shines.\r\n\r\nOrisande p.7"),
        head + QStringLiteral("XX  The UNITY of the world is its light.\r\n\r\nOrisande p.40")};
    QCOMPARE(m_host->selection.SelectedWritings, expected);
    QCOMPARE(wizard->CurrentStep(), 5);
    QCOMPARE(stepLabel(wizard), QStringLiteral("5 of 5"));
    QTRY_VERIFY(dialog.isNull());
}

// Works by keyboard: Return reaches OK because it is the default button, and the dialog needs the
// focus first or the key would go elsewhere.
void FeastSelectTest::okWithNothingSelectedKeepsTheDialog()
{
    frmFeast* wizard = open();
    GoToTheme(wizard, QStringLiteral("light"));
    PressNextOnTheme(wizard);
    QPointer<frmFeastSelect> dialog = wizard->selectDialog();
    QVERIFY(dialog);
    QVERIFY(Button(dialog, QStringLiteral("cmdFeastSelect_1"))->isDefault());
    QVERIFY(WaitUntilFocused(dialog));
    press(Qt::Key_Return);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.constFirst().text,
             QStringLiteral("Please select at least one item please."));
    QCOMPARE(m_dialogs->messages.constFirst().icon, MessageIcon::Information);
    QCOMPARE(m_dialogs->messages.constFirst().title, QStringLiteral("Orisande"));
    // A dialog that closed itself would be gone once its deletion ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(wizard->CurrentStep(), 4);
}

void FeastSelectTest::cancelEmptiesTheWritings_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Esc") << true;
}

void FeastSelectTest::cancelEmptiesTheWritings()
{
    QFETCH(bool, escape);
    // A leftover entry shows that cancelling clears old content and does not merely skip adding
    // new lines.
    m_host->selection.SelectedWritings << QStringLiteral("left from an earlier choice");
    frmFeast* wizard = open();
    GoToTheme(wizard, QStringLiteral("light"));
    PressNextOnTheme(wizard);
    QPointer<frmFeastSelect> dialog = wizard->selectDialog();
    // Lines are selected before cancelling, to prove that they are not taken over.
    ClickLines(SelectionList(wizard), {0, 2});
    if (escape) {
        QVERIFY(WaitUntilFocused(dialog));
        press(Qt::Key_Escape);
    } else {
        QVERIFY(Click(dialog, QStringLiteral("cmdFeastSelect_0")));
    }
    QTRY_VERIFY(dialog.isNull());
    // The reset list holds one empty string, the same leading entry a filled list has, and is not
    // a list of size zero.
    QCOMPARE(m_host->selection.SelectedWritings, QStringList{QString()});
    QCOMPARE(wizard->CurrentStep(), 4);
    QVERIFY(m_dialogs->messages.isEmpty());
}

void FeastSelectTest::previousFromStepFiveKeepsTheTheme()
{
    frmFeast* wizard = open();
    GoToTheme(wizard, QStringLiteral("light"));
    PressNextOnTheme(wizard);
    // One line is enough for OK, although five writings were requested.
    ClickLines(SelectionList(wizard), {0});
    QVERIFY(Click(wizard->selectDialog(), QStringLiteral("cmdFeastSelect_1")));
    QCOMPARE(wizard->CurrentStep(), 5);
    // Step 1 has no Previous button, so the one on step 5 has index 3.
    QVERIFY(Click(wizard, QStringLiteral("cmdPrevious_3")));
    QCOMPARE(wizard->CurrentStep(), 4);
    QCOMPARE(stepLabel(wizard), QStringLiteral("4 of 5"));
    QCOMPARE(Control<QLineEdit>(wizard, QStringLiteral("txtConcept"))->text(),
             QStringLiteral("light"));
    // Going back does not discard the writing already chosen.
    QCOMPARE(m_host->selection.count(), 1);
}

QTEST_MAIN(FeastSelectTest)
#include "tst_feastselect.moc"
