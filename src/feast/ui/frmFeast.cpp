/*
 * Runs the five-step wizard that gathers a community name, a Feast, a number of Writings and a
 * theme, then prints or saves the chosen blocks. All steps are built at once as frames stacked on
 * one spot; m_currentStep, counted from 1, says which one SetStep shows. Next and Previous move
 * that number, except on the theme step: there the search points datFeast at the matching sections
 * and the selection window opens, and selectionConfirmed leads on to the output step. The chosen
 * blocks are read from the selection in m_context, and the book is read through a database the
 * wizard owns.
 */
#include "feast/ui/frmFeast.h"

#include "book/file/BookDatabase.h"
#include "book/records/RecordSet.h"
#include "common/BusyCursor.h"
#include "common/LineBreaks.h"
#include "common/Titles.h"
#include "common/Twips.h"
#include "common/ui/Dialogs.h"
#include "common/ui/OpenWindows.h"
#include "common/ui/TabOrder.h"
#include "common/ui/TwipsGeometry.h"
#include "feast/FeastCalendar.h"
#include "feast/FeastProgramme.h"
#include "feast/FeastThemeSearch.h"
#include "feast/FeastWritings.h"
#include "feast/ui/frmFeastSelect.h"
#include "output/ui/PrintText.h"
#include "output/ui/ProgramPrinter.h"
#include "output/ui/ReplacedCharactersNotice.h"
#include "output/ui/SaveTextFile.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsStore.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <array>

namespace orisande {
namespace {

// The wizard's sizes and places, in twips.
constexpr int FrameLeft = 1000;
constexpr int FrameTop = 105;
constexpr int FrameWidth = 6600;
constexpr int FrameHeight = 3150;
// Far enough left that a frame 6600 twips wide lies wholly outside the window.
constexpr int HiddenLeft = -20000;
constexpr int ButtonTop = 2550;
constexpr int ButtonHeight = 375;

const QString NextCaption = QStringLiteral(">> &Next");
const QString PreviousCaption = QStringLiteral("<< Previous");

// Enter in a box of several lines presses a button instead of breaking the
// line (a community's name is one line of the programme).
class EnterPresses final : public QObject
{
public:
    // The box is the parent, so the filter lives as long as the box and nobody has to delete it.
    // The button is only borrowed and must still exist whenever the box receives a key.
    EnterPresses(QWidget* box, QPushButton* button) : QObject(box), m_button(button)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Enter on the number pad carries the keypad modifier; with that masked out it counts
            // as plain Enter. Shift+Enter and other combinations still reach the box.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                modifiers == Qt::NoModifier) {
                m_button->click();
                // Returning true keeps the key from the box, which would otherwise insert a line
                // break as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton* m_button;
};

} // namespace

// datFeast reads through *m_database, so the database must be set up before it and outlive it. The
// controls are built before Load, which fills them and shows the first step.
frmFeast::frmFeast(std::unique_ptr<BookDatabase> database, const FeastWizardContext& context,
                   const QDate& today, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_database(std::move(database)), m_context(context),
      datFeast(std::make_unique<RecordSet>(*m_database))
{
    setObjectName(QStringLiteral("frmFeast"));
    // Closing the wizard destroys it, together with its database and record set. Code that runs on
    // after a dialog or a long job must therefore not count on the wizard still being there.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("19-Day Feast Preparation Wizard"));
    setFixedSize(TwipsSize(FrameLeft + FrameWidth + 120, FrameTop + FrameHeight + 105));

    QFont stepFont(QStringLiteral("MS Sans Serif"));
    stepFont.setPointSizeF(13.5);
    auto* lblStep = new QLabel(QStringLiteral("Step"), this);
    lblStep->setObjectName(QStringLiteral("lblStep"));
    lblStep->setFont(stepFont);
    lblStep->setGeometry(TwipsRect(120, 240, 850, 375));
    lblStepNumber = new QLabel(this);
    lblStepNumber->setObjectName(QStringLiteral("lblStepNumber"));
    lblStepNumber->setFont(stepFont);
    lblStepNumber->setGeometry(TwipsRect(120, 600, 850, 375));

    buildSteps();
    Load(today);
}

frmFeast::~frmFeast() = default;

// The index counts from 0 while steps count from 1: frame 0 is step 1. The frame is also stored in
// famFeast, where SetStep and the button loop in buildSteps look it up.
QGroupBox* frmFeast::addFrame(int index, const QString& caption, const QString& prompt)
{
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(QStringLiteral("famFeast_%1").arg(index));
    frame->setGeometry(TwipsRect(FrameLeft, FrameTop, FrameWidth, FrameHeight));
    auto* label = new QLabel(prompt, frame);
    label->setObjectName(QStringLiteral("lblFeastPrompt_%1").arg(index));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(TwipsRect(240, 360, FrameWidth - 480, 900));
    famFeast[index] = frame;
    return frame;
}

QPushButton* frmFeast::addButton(QWidget* frame, const QString& name, const QString& caption,
                                 int left, int width)
{
    auto* button = new QPushButton(caption, frame);
    button->setObjectName(name);
    button->setGeometry(TwipsRect(left, ButtonTop, width, ButtonHeight));
    return button;
}

// The frames come first, because the button loop puts each Previous button in the frame after its
// Next button. After the last addFrame, frame still points at the output step, which is where the
// Print, Save and Cancel buttons go.
void frmFeast::buildSteps()
{
    QGroupBox* frame = addFrame(
        0, QStringLiteral("Community Name"),
        QStringLiteral("Please enter the name of the Assembly administering this Feast. eg 'Local "
                       "Spiritual Assembly of the Bah\u00e1'\u00eds of London'"));
    txtCommunityName = new QPlainTextEdit(frame);
    txtCommunityName->setObjectName(QStringLiteral("txtCommunityName"));
    txtCommunityName->setGeometry(TwipsRect(240, 1380, FrameWidth - 480, 615));
    txtCommunityName->setTabChangesFocus(true);

    frame = addFrame(1, QStringLiteral("Feast Name"),
                     QStringLiteral("Please choose the name of the Feast."));
    cmbFeastname = new QComboBox(frame);
    cmbFeastname->setObjectName(QStringLiteral("cmbFeastname"));
    cmbFeastname->setAccessibleName(frame->title());
    cmbFeastname->setGeometry(TwipsRect(240, 1380, 3600, 315));

    frame = addFrame(2, QStringLiteral("How Many Writings to Use"),
                     QStringLiteral("How many Writings would you like to use? You will be able to "
                                    "change this later if you wish."));
    cmbNumber = new QComboBox(frame);
    cmbNumber->setObjectName(QStringLiteral("cmbNumber"));
    cmbNumber->setAccessibleName(frame->title());
    cmbNumber->setGeometry(TwipsRect(240, 1380, 1200, 315));

    frame = addFrame(3, QStringLiteral("Topic for this Feast"),
                     QStringLiteral("Enter ONE word describing a theme for the Writings to be "
                                    "selected. eg 'unity'"));
    txtConcept = new QLineEdit(frame);
    txtConcept->setObjectName(QStringLiteral("txtConcept"));
    txtConcept->setGeometry(TwipsRect(240, 1380, 3600, 315));

    frame = addFrame(4, QStringLiteral("Output"),
                     QStringLiteral("How would you like to output the Writings you chose? SAVE TO "
                                    "DISK is strongly recommended as it gives you more control."));

    for (int i = 0; i < 4; ++i) {
        // Ends at 5025 + 1335 = 6360 twips, which leaves the same 240 at the right edge as the
        // controls have at the left.
        cmdNext[i] =
            addButton(famFeast[i], QStringLiteral("cmdNext_%1").arg(i), NextCaption, 5025, 1335);
        connect(cmdNext[i], &QPushButton::clicked, this, [this, i] { cmdNextClick(i); });
        // Previous of step n + 1 sits in frame n + 1 and leads back to step n + 1.
        cmdPrevious[i] = addButton(famFeast[i + 1], QStringLiteral("cmdPrevious_%1").arg(i),
                                   PreviousCaption, i < 3 ? 240 : 3150, i < 3 ? 1335 : 1215);
        connect(cmdPrevious[i], &QPushButton::clicked, this, [this, i] { cmdPreviousClick(i); });
    }
    cmdOutput[0] =
        addButton(frame, QStringLiteral("cmdOutput_0"), QStringLiteral("&Print"), 240, 1215);
    cmdOutput[1] = addButton(frame, QStringLiteral("cmdOutput_1"), QStringLiteral("&Save to Disk"),
                             1575, 1455);
    for (int i = 0; i < 2; ++i)
        connect(cmdOutput[i], &QPushButton::clicked, this, [this, i] { cmdOutputClick(i); });
    cmdcancel =
        addButton(frame, QStringLiteral("cmdcancel"), QStringLiteral("&Cancel"), 5145, 1215);
    connect(cmdcancel, &QPushButton::clicked, this, [this] { cmdcancelClick(); });

    // Not a leak: the filter belongs to the text box and goes with it.
    new EnterPresses(txtCommunityName, cmdNext[0]);
    // Esc closes the wizard at every step, as Cancel does on the last.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("keyCloseWizard"));
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { cmdcancelClick(); });
    // Done while all five frames still lie on the same spot. Frames with equal places keep the
    // order they were created in, so Tab follows the steps; once SetStep has moved the hidden ones
    // to the left, the visible frame would sort last.
    SetScreenTabOrder(this);
}

// Needs the controls from buildSteps. The record set starts on the whole book and is narrowed only
// when a theme has been found.
void frmFeast::Load(const QDate& today)
{
    CenterForm(this);
    datFeast->setRecordSource(BookTableName);
    datFeast->Refresh();
    m_currentStep = 1;
    txtCommunityName->setPlainText(m_context.settings.CommunityName);
    txtCommunityName->moveCursor(QTextCursor::End);
    cmbFeastname->addItems(FeastListLines());
    for (int n = 1; n <= 19; ++n)
        cmbNumber->addItem(QString::number(n));
    // Entry n stands at index n - 1, so index 4 preselects 5 Writings. FindFeastWrittings turns
    // the index back into the number by adding 1, so the list must stay gapless from 1.
    cmbNumber->setCurrentIndex(4);
    // Feast indexes count from 1 and combo box entries from 0.
    cmbFeastname->setCurrentIndex(CurrentFeastIndex(today) - 1);
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    SetStep();
}

// Shows the step in m_currentStep, which must be set beforehand and lie from 1 to 5, since it
// indexes famFeast without a check. Every frame is hidden first, so it doesn't matter which step
// was on view.
void frmFeast::SetStep()
{
    lblStepNumber->setText(QString::number(m_currentStep) + QStringLiteral(" of 5"));
    // A step out of sight is hidden too, so its access keys never answer.
    for (QGroupBox* frame : famFeast) {
        frame->move(TwipsPoint(HiddenLeft, FrameTop));
        frame->hide();
    }
    QGroupBox* current = famFeast[m_currentStep - 1];
    current->move(TwipsPoint(FrameLeft, FrameTop));
    current->show();
    focusStepInput();
}

void frmFeast::focusStepInput()
{
    // One entry for each step, in step order. The last step has no input, so the focus goes to
    // Save to Disk, the choice its prompt recommends.
    QWidget* const inputs[StepCount] = {txtCommunityName, cmbFeastname, cmbNumber, txtConcept,
                                        cmdOutput[1]};
    inputs[m_currentStep - 1]->setFocus();
}

QString frmFeast::communityNameText() const
{
    // The widget hands back its line breaks as bare LF; the rest of the program works with CR LF.
    return ToCrLf(txtCommunityName->toPlainText());
}

QString frmFeast::feastLineText() const
{
    return cmbFeastname->currentText();
}

// The setting in memory is changed before the store is written. If the write fails, the reader
// gets a message, the new name still holds for this run, and the wizard goes on to the next step.
void frmFeast::saveCommunityName()
{
    m_context.settings.CommunityName = communityNameText();
    SettingsStore& store = m_context.store;
    store.setValue(QStringLiteral("Communityname"), m_context.settings.CommunityName);
    if (!store.sync()) {
        m_context.dialogs.message(this,
                                  QStringLiteral("The community name could not be saved in ") +
                                      store.fileName() + QLatin1Char('.'),
                                  ProductTitle, MessageIcon::Exclamation);
    }
}

void frmFeast::cmdNextClick(int index)
{
    // cmdNext_0 to cmdNext_3, on the steps before the programme.
    enum class Step
    {
        CommunityName,
        FeastName,
        Number,
        Concept
    };
    // The position in this array is the button's index, so its order must follow that of the
    // frames.
    constexpr std::array<Step, 4> Steps{Step::CommunityName, Step::FeastName, Step::Number,
                                        Step::Concept};
    if (index < 0 || index >= int(Steps.size()))
        return;
    switch (Steps[index]) {
    case Step::CommunityName:
        saveCommunityName();
        break;
    case Step::FeastName:
    case Step::Number:
        break;
    case Step::Concept:
        if (txtConcept->text().trimmed().isEmpty()) {
            m_context.dialogs.ShowInformation(
                this, QStringLiteral("Please enter a concept or theme for this Feast."));
            txtConcept->setFocus();
            return;
        }
        // The theme step never advances by itself. When the search succeeds the selection window
        // opens over it, and selectionConfirmed moves on; otherwise the reader stays here to try
        // another word.
        if (FindFeastWrittings())
            openSelection();
        return;
    }
    // The button index counts from 0 and the step from 1, so the following step is index + 2:
    // cmdNext_1 on step 2 leads to step 3.
    m_currentStep = index + 2;
    SetStep();
}

void frmFeast::cmdPreviousClick(int index)
{
    // cmdPrevious_3 sits on step 5 and leads to step 4. Nothing is cleared on the way back, so
    // earlier entries are still in their controls.
    m_currentStep = index + 1;
    SetStep();
}

void frmFeast::openSelection()
{
    // The selection window works on this very wizard, passed by reference, and so must not use it
    // once the wizard is gone.
    m_windows.show<frmFeastSelect>(OpenWindows::Policy::Recreate,
                                   [this] { return new frmFeastSelect(*this); });
}

// The way to the output step: Next by itself gets no further than step 4.
void frmFeast::selectionConfirmed()
{
    m_currentStep = 5;
    SetStep();
}

// Searches for the theme and leaves datFeast on the sections found. True means the selection can
// open: enough sections were found, or the reader accepted fewer. Errors and empty results are
// reported here, so the caller has nothing to add.
bool frmFeast::FindFeastWrittings()
{
    const QString theme = txtConcept->text().trimmed();
    ThemeSearchResult found;
    {
        // Lives only in this block, so it is gone before any of the messages below opens.
        BusyCursor busy;
        found = FindThemeSections(*m_database, theme, m_context.searchIndex);
        if (found.error.isEmpty() && !found.ids.isEmpty()) {
            // The search yields IDs only; the record set is then opened over exactly those
            // sections. A failure here goes into the same error text as a failed search, so both
            // are reported in one place.
            datFeast->setRecordSource(ThemeRecordSource(found.ids));
            if (!datFeast->Refresh())
                found.error = datFeast->lastError();
        }
    }
    if (!found.error.isEmpty() || found.ids.isEmpty() || datFeast->RecordCount() == 0) {
        if (found.error.isEmpty()) {
            m_context.dialogs.ShowInformation(
                this, QStringLiteral("Sorry, there were no sections containing your text."));
        } else {
            m_context.dialogs.message(
                this, QStringLiteral("The book could not be searched: ") + found.error,
                ProductTitle, MessageIcon::Exclamation);
        }
        // Puts the record set back on the whole book, as Load left it, rather than leaving it on
        // an empty or failed source.
        datFeast->setRecordSource(BookTableName);
        datFeast->Refresh();
        txtConcept->setFocus();
        return false;
    }
    datFeast->MoveLast();
    const int count = datFeast->RecordCount();
    const int requested = cmbNumber->currentIndex() + 1;
    // With 3 found and 5 requested the reader is asked whether to go on, and No keeps the wizard
    // on the theme step. With 5 or more found there is no question.
    if (count < requested) {
        return m_context.dialogs.message(this, OnlyFoundQuestion(count, requested), ProductTitle,
                                         MessageIcon::Question,
                                         MessageButtons::YesNo) == MessageAnswer::Yes;
    }
    return true;
}

void frmFeast::cmdOutputClick(int index)
{
    // cmdOutput_0 and cmdOutput_1.
    enum class Button
    {
        Print,
        SaveToDisk
    };
    constexpr std::array<Button, 2> Buttons{Button::Print, Button::SaveToDisk};
    if (index < 0 || index >= int(Buttons.size()))
        return;
    if (Buttons[index] == Button::SaveToDisk) {
        savetofile();
        close();
        return;
    }
    QPrinter& printer = m_context.printer.printer();
    // Declining the print dialog leaves the wizard open on the output step.
    if (!m_context.dialogs.print(this, printer))
        return;
    // Entry 0 of the selection is always empty and is dropped, so a list of size 1 means that
    // nothing was chosen.
    const QStringList blocks = m_context.selection.SelectedWritings.mid(1);
    if (blocks.isEmpty())
        return;
    // The wizard may be gone once the pages are printed: what follows needs
    // only the program's part.
    Dialogs& dialogs = m_context.dialogs;
    // Becomes null if the wizard is destroyed during printing; the message then simply has no
    // parent window.
    QPointer<frmFeast> self(this);
    const QString error = PrintTexts(printer, printer.copyCount(), blocks);
    if (!error.isEmpty())
        dialogs.message(self, PrintFailureMessage(error), ProductTitle, MessageIcon::Exclamation);
}

void frmFeast::savetofile()
{
    // The whole list goes in, empty entry 0 included, because the programme is composed from entry
    // 1 on. Cutting it off here, as printing does, would lose the first block.
    const Cp1252Encoding file = ProgrammeFileEncoding(m_context.selection.SelectedWritings);
    const SaveResult saved = SaveTextFile(m_context.dialogs, this, FeastSaveTitle, file.bytes);
    if (saved.outcome != SaveOutcome::Written)
        return;
    Dialogs& dialogs = m_context.dialogs;
    // Taken before the first message opens, since the wizard may be closed while it is up. The
    // second notice then uses only locals and this pointer.
    const QPointer<frmFeast> self(this);
    dialogs.ShowInformation(this, ProgrammeSavedMessage(saved.path));
    ReportReplacedCharacters(dialogs, self, file.replaced);
}

void frmFeast::cmdcancelClick()
{
    close();
}

frmFeast* OpenFeastWizard(OpenWindows& windows, const QString& databasePath,
                          const FeastWizardContext& context)
{
    // The function that makes the wizard captures the path and the context by reference, so it has
    // to run before this call returns. The book is opened inside it, and thus only when a new
    // wizard is really made.
    return windows.show<frmFeast>(
        OpenWindows::Policy::BringToFront, [&databasePath, &context]() -> frmFeast* {
            BookOpenResult opened = BookDatabase::open(databasePath);
            if (!opened.database) {
                context.dialogs.message(
                    nullptr,
                    QStringLiteral("Unable to open the book for the Feast wizard: ") + opened.error,
                    ProductTitle, MessageIcon::Exclamation);
                // Without a database no wizard is made. The message above has no parent for the
                // same reason.
                return nullptr;
            }
            return new frmFeast(std::move(opened.database), context, QDate::currentDate());
        });
}

} // namespace orisande
