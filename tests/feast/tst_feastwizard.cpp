/*
 * Checks the wizard window itself: its controls and captions, moving between steps, the saved
 * community name, keyboard use, and the messages for a blank theme, a search without matches and a
 * book that cannot be opened. Most tests use the fixture's open(); two call OpenFeastWizard with
 * m_windows to cover the real opening path. Steps count from 1 while frames and buttons count from
 * 0, so step n shows famFeast_(n-1). Tests that send keys first wait until the wizard is active or
 * focused, since keys go to the widget with the focus.
 */
#include "FeastFixtures.h"
#include "WizardDriver.h"
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "common/Twips.h"
#include "common/ui/OpenWindows.h"
#include "feast/FeastCalendar.h"
#include "feast/FeastWritings.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsStore.h"
#include "support/FocusKeys.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace orisande;
using namespace orisande::test;

namespace {

// The name a new host starts with; its closing space lets typed text such as "Paris" follow
// directly.
const QString Community =
    QStringLiteral("The Local Spiritual Assembly of the Bah\u00e1'\u00eds of ");

QString stepLabel(frmFeast* wizard)
{
    return Control<QLabel>(wizard, QStringLiteral("lblStepNumber"))->text();
}

// Returns the names instead of a count, so a comparison catches a wrong frame, two frames at once
// or none. isVisible is false for children of a hidden window, so the wizard must be on screen.
QStringList visibleFrames(frmFeast* wizard)
{
    QStringList names;
    for (int i = 0; i < 5; ++i) {
        auto* frame = Control<QGroupBox>(wizard, QStringLiteral("famFeast_%1").arg(i));
        if (frame->isVisible())
            names << frame->objectName();
    }
    return names;
}

} // namespace

class FeastWizardTest final : public QObject, public WizardFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnStepOne();
    void opensOnTodaysFeast();
    void opensWithTheDatedFeast();
    void stepsShowOneFrameEach();
    void communityNameIsSavedAtOnce();
    void accessKeyPressesOnlyTheVisibleStep();
    void blankThemeIsRefused();
    void noMatchReturnsToTheWholeBook();
    void unopenableBookIsReported();
    void escapeClosesEveryStep_data();
    void escapeClosesEveryStep();
    void enterInTheCommunityBoxGoesOn();

private:
    // Lives as long as the test object, so it is shared by the tests that open through
    // OpenFeastWizard.
    OpenWindows m_windows;
};

void FeastWizardTest::initTestCase()
{
    PrepareTestEnvironment();
    writeBook();
}

void FeastWizardTest::init()
{
    freshHost(Community);
}

void FeastWizardTest::cleanup()
{
    closeWizards();
}

void FeastWizardTest::opensOnStepOne()
{
    frmFeast* wizard = open();
    QVERIFY(wizard);
    QCOMPARE(wizard->objectName(), QStringLiteral("frmFeast"));
    QCOMPARE(wizard->windowTitle(), QStringLiteral("19-Day Feast Preparation Wizard"));
    QCOMPARE(wizard->CurrentStep(), 1);
    QCOMPARE(stepLabel(wizard), QStringLiteral("1 of 5"));

    auto* name = Control<QPlainTextEdit>(wizard, QStringLiteral("txtCommunityName"));
    QCOMPARE(name->toPlainText(), Community);
    // The caret stands after the text, so typing appends to the name; communityNameIsSavedAtOnce
    // depends on this.
    QCOMPARE(name->textCursor().position(), int(Community.size()));

    auto* number = Control<QComboBox>(wizard, QStringLiteral("cmbNumber"));
    QCOMPARE(number->count(), 19);
    QCOMPARE(number->itemText(0), QStringLiteral("1"));
    QCOMPARE(number->itemText(18), QStringLiteral("19"));
    QCOMPARE(number->currentText(), QStringLiteral("5"));
    auto* feasts = Control<QComboBox>(wizard, QStringLiteral("cmbFeastname"));
    QVERIFY(!feasts->isEditable());
    QCOMPARE(feasts->count(), 19);
    QCOMPARE(feasts->itemText(0), QStringLiteral("Splendor (March 21)"));
    QCOMPARE(feasts->itemText(18), QStringLiteral("Loftiness (March 2)"));

    // The ampersand belongs to the button text and marks its access key. Previous has none.
    const QList<QPair<QString, QString>> buttons = {
        {"cmdNext_0", ">> &Next"},        {"cmdNext_1", ">> &Next"},
        {"cmdNext_2", ">> &Next"},        {"cmdNext_3", ">> &Next"},
        {"cmdPrevious_0", "<< Previous"}, {"cmdPrevious_1", "<< Previous"},
        {"cmdPrevious_2", "<< Previous"}, {"cmdPrevious_3", "<< Previous"},
        {"cmdOutput_0", "&Print"},        {"cmdOutput_1", "&Save to Disk"},
        {"cmdcancel", "&Cancel"}};
    for (const auto& [buttonName, caption] : buttons) {
        // Names the missing button in the failure and stops before the next line would use a null
        // pointer.
        QVERIFY2(Button(wizard, buttonName), qPrintable(buttonName));
        QCOMPARE(Button(wizard, buttonName)->text(), caption);
    }
    // Next of step n + 1 and Previous of step n + 2 share frame n + 1.
    const auto frameOf = [wizard](const QString& buttonName) {
        return Button(wizard, buttonName)->parentWidget()->objectName();
    };
    // With i = 0, cmdNext_0 lies in famFeast_0, the frame of step 1, and cmdPrevious_0 in
    // famFeast_1, the frame of step 2.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(frameOf(QStringLiteral("cmdNext_%1").arg(i)),
                 QStringLiteral("famFeast_%1").arg(i));
        QCOMPARE(frameOf(QStringLiteral("cmdPrevious_%1").arg(i)),
                 QStringLiteral("famFeast_%1").arg(i + 1));
    }
    // Cancel exists on the last frame only; the earlier steps are left with Esc, which
    // escapeClosesEveryStep covers.
    QCOMPARE(frameOf(QStringLiteral("cmdcancel")), QStringLiteral("famFeast_4"));
    const QStringList captions = {"Community Name", "Feast Name", "How Many Writings to Use",
                                  "Topic for this Feast", "Output"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(Control<QGroupBox>(wizard, QStringLiteral("famFeast_%1").arg(i))->title(),
                 captions.at(i));
    QVERIFY(Control<QLineEdit>(wizard, QStringLiteral("txtConcept")));
}

void FeastWizardTest::opensOnTodaysFeast()
{
    QPointer<frmFeast> wizard = OpenFeastWizard(m_windows, m_book, m_host->context());
    QVERIFY(wizard);
    QVERIFY(wizard->isVisible());
    // CurrentFeastIndex counts from 1 and the combo box from 0.
    QCOMPARE(Control<QComboBox>(wizard, QStringLiteral("cmbFeastname"))->currentIndex(),
             CurrentFeastIndex(QDate::currentDate()) - 1);
    // A second opening brings the same wizard forward.
    QCOMPARE(OpenFeastWizard(m_windows, m_book, m_host->context()), wizard.data());
    // Closing also deletes the wizard, but only once the event loop runs, so the pointer is polled
    // until it is null.
    wizard->close();
    QTRY_VERIFY(wizard.isNull());
}

// The expected headings with "Beauty (April 28)" in the output and selection tests rest on open()
// choosing this feast, whatever day the tests run.
void FeastWizardTest::opensWithTheDatedFeast()
{
    frmFeast* wizard = open();
    QCOMPARE(Control<QComboBox>(wizard, QStringLiteral("cmbFeastname"))->currentText(),
             QStringLiteral("Beauty (April 28)"));
}

void FeastWizardTest::stepsShowOneFrameEach()
{
    frmFeast* wizard = open();
    QCOMPARE(visibleFrames(wizard), QStringList{QStringLiteral("famFeast_0")});
    auto* first = Control<QGroupBox>(wizard, QStringLiteral("famFeast_0"));
    // Positions are given in twips, 1440 to the inch, and converted to pixels.
    QCOMPARE(first->pos(), TwipsPoint(1000, 105));

    // Each pair is a button and the step it must lead to. The walk goes 2, 3, 2, 1, 2, 3, 4, 3, so
    // both directions are tried, and steps are entered again after being left.
    const QList<QPair<QString, int>> clicks = {
        {"cmdNext_0", 2}, {"cmdNext_1", 3}, {"cmdPrevious_1", 2}, {"cmdPrevious_0", 1},
        {"cmdNext_0", 2}, {"cmdNext_1", 3}, {"cmdNext_2", 4},     {"cmdPrevious_2", 3}};
    for (const auto& [button, step] : clicks) {
        QVERIFY(Click(wizard, button));
        QCOMPARE(wizard->CurrentStep(), step);
        QCOMPARE(stepLabel(wizard), QStringLiteral("%1 of 5").arg(step));
        QCOMPARE(visibleFrames(wizard), QStringList{QStringLiteral("famFeast_%1").arg(step - 1)});
        // Besides being hidden, the first frame is moved far to the left whenever another step is
        // shown, and must return to its place on step 1.
        QCOMPARE(first->pos().x(), step == 1 ? TwipsToPixels(1000) : TwipsToPixels(-20000));
    }
    QVERIFY(Click(wizard, QStringLiteral("cmdNext_2")));
    // The wizard's own focusWidget is asked, which works even when the window is not active.
    QCOMPARE(wizard->focusWidget(), Control<QLineEdit>(wizard, QStringLiteral("txtConcept")));
}

void FeastWizardTest::communityNameIsSavedAtOnce()
{
    frmFeast* wizard = open();
    auto* name = Control<QPlainTextEdit>(wizard, QStringLiteral("txtCommunityName"));
    // Typed keys reach the name box only while the window is active.
    wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(wizard));
    // The wizard opens with the focus in the name, the caret after its text.
    QCOMPARE(focusName(), QStringLiteral("txtCommunityName"));
    type(QStringLiteral("Paris"));
    QVERIFY(Click(wizard, QStringLiteral("cmdNext_0")));
    QCOMPARE(m_host->settings.CommunityName, Community + QStringLiteral("Paris"));
    // A new store reads the ini file again, so this proves that the name reached the disk and not
    // just the settings in memory.
    QCOMPARE(SettingsStore(m_dir.filePath(QStringLiteral("Veldrona.ini")))
                 .value(QStringLiteral("CommunityName"), QString()),
             Community + QStringLiteral("Paris"));
    QVERIFY(m_dialogs->messages.isEmpty());

    // An empty name is accepted too.
    QVERIFY(Click(wizard, QStringLiteral("cmdPrevious_0")));
    name->clear();
    QVERIFY(Click(wizard, QStringLiteral("cmdNext_0")));
    QCOMPARE(wizard->CurrentStep(), 2);
    // The default "unset" tells a stored empty name from a missing key. The key is written with
    // other capitals than above, so the lookup must also ignore case.
    QCOMPARE(SettingsStore(m_dir.filePath(QStringLiteral("Veldrona.ini")))
                 .value(QStringLiteral("Communityname"), QStringLiteral("unset")),
             QString());
}

void FeastWizardTest::accessKeyPressesOnlyTheVisibleStep()
{
    frmFeast* wizard = open();
    wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(wizard));
    // Every step's Next answers Alt+N; only the shown one may. A button's
    // access key clicks it after a short animation.
    press(Qt::Key_N, Qt::AltModifier);
    // Waits for the delayed click to take effect; a second Alt+N sent too early would still meet
    // the old step.
    QTRY_COMPARE(wizard->CurrentStep(), 2);
    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(wizard->CurrentStep(), 3);
    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(wizard->CurrentStep(), 4);
    // Another press of Next on step 4, with the theme left empty, would have brought up a message.
    QVERIFY(m_dialogs->messages.isEmpty());
}

void FeastWizardTest::blankThemeIsRefused()
{
    frmFeast* wizard = open();
    // Three spaces count as no theme at all, the same as an empty box.
    GoToTheme(wizard, QStringLiteral("   "));
    PressNextOnTheme(wizard);
    QCOMPARE(m_dialogs->messages.size(), 1);
    const auto& message = m_dialogs->messages.constFirst();
    QCOMPARE(message.text, QStringLiteral("Please enter a concept or theme for this Feast."));
    QCOMPARE(message.title, QStringLiteral("Orisande"));
    QCOMPARE(message.icon, MessageIcon::Information);
    QCOMPARE(wizard->CurrentStep(), 4);
    QVERIFY(!wizard->selectDialog());
    // The focus returns to the theme box, so the user can type at once.
    QCOMPARE(wizard->focusWidget(), Control<QLineEdit>(wizard, QStringLiteral("txtConcept")));
}

void FeastWizardTest::noMatchReturnsToTheWholeBook()
{
    frmFeast* wizard = open();
    GoToTheme(wizard, QStringLiteral("zebra"));
    PressNextOnTheme(wizard);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.constFirst().text,
             QStringLiteral("Sorry, there were no sections containing your text."));
    QCOMPARE(m_dialogs->messages.constFirst().icon, MessageIcon::Information);
    QCOMPARE(wizard->CurrentStep(), 4);
    QVERIFY(!wizard->selectDialog());
    // A failed search must not leave its filter behind: the records point at the whole table
    // again, with as many rows as the fixture wrote.
    QCOMPARE(wizard->records().recordSource(), QStringLiteral("tblMain"));
    QCOMPARE(wizard->records().RecordCount(), int(FeastFixtureRows().size()));
}

void FeastWizardTest::unopenableBookIsReported()
{
    // The folder "nowhere" does not exist, so the book can be neither opened nor created.
    const QString missing = m_dir.filePath(QStringLiteral("nowhere/Veldrona.mdb"));
    QVERIFY(!OpenFeastWizard(m_windows, missing, m_host->context()));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QVERIFY(m_dialogs->messages.constFirst().text.startsWith(
        QStringLiteral("Unable to open the book for the Feast wizard: ")));
    QCOMPARE(m_dialogs->messages.constFirst().icon, MessageIcon::Exclamation);
    // Trying to open a missing book must not leave a new file behind.
    QVERIFY(!QFile::exists(missing));
}

// Step 5 is not among the rows, because it is reached through the selection dialog and not with
// Next alone.
void FeastWizardTest::escapeClosesEveryStep_data()
{
    QTest::addColumn<int>("step");
    for (int step = 1; step <= 4; ++step)
        QTest::newRow(qPrintable(QStringLiteral("step %1").arg(step))) << step;
}

void FeastWizardTest::escapeClosesEveryStep()
{
    QFETCH(int, step);
    QPointer<frmFeast> wizard = open();
    QVERIFY(wizard);
    QVERIFY(WaitUntilFocused(wizard));
    // Step 3, for example, takes two clicks: cmdNext_0 and cmdNext_1.
    for (int next = 0; next < step - 1; ++next)
        QVERIFY(Click(wizard, QStringLiteral("cmdNext_%1").arg(next)));
    QCOMPARE(wizard->CurrentStep(), step);
    // After the clicks the focus must still be inside the wizard, or Esc would go to another
    // window or to none.
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == wizard);
    press(Qt::Key_Escape);
    // The wizard may be deleted between two polls, so the null test has to come before the call.
    QTRY_VERIFY(!wizard || !wizard->isVisible());
}

// The name is one line: Enter goes to the next step and breaks no line.
void FeastWizardTest::enterInTheCommunityBoxGoesOn()
{
    frmFeast* wizard = open();
    QVERIFY(wizard);
    QVERIFY(WaitUntilFocused(wizard));
    QCOMPARE(focusName(), QStringLiteral("txtCommunityName"));
    type(QStringLiteral("Pirsel"));
    // A plain text box would normally insert a line break here; the comparison below shows that
    // the text gained none.
    press(Qt::Key_Return);
    QCOMPARE(wizard->CurrentStep(), 2);
    QCOMPARE(Control<QPlainTextEdit>(wizard, QStringLiteral("txtCommunityName"))->toPlainText(),
             Community + QStringLiteral("Pirsel"));
    // The focus moves on to the feast list, the first thing to choose on step 2.
    QCOMPARE(focusName(), QStringLiteral("cmbFeastname"));
}

// Creates the QApplication the widgets need and runs the slots in the order of their declaration.
QTEST_MAIN(FeastWizardTest)
#include "tst_feastwizard.moc"
