// The main window's controls: their names, captions and the rectangles (in
// twips) they are created with.
#include "book/notes/NoteBinding.h"
#include "common/Titles.h"
#include "common/ui/TabOrder.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "navigation/ui/GotoList.h"
#include "navigation/ui/NavigatorBar.h"
#include "navigation/ui/SectionScrollBar.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>

namespace orisande {
namespace {

// Creates the main window's controls inside four frames on a central widget, sets the order in
// which Tab visits them and connects them to the window's handlers. Places are given in twips
// relative to the parent, and they are starting values that a later layout may change.
// buildControls must run before connectControls and arrangeTabOrder, which use the pointers it
// stores. The small helpers above it create named widgets, keep one key away from the find box and
// read the access key out of a caption.
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, int left, int top,
                 int width, int height)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    SetTwipsGeometry(box, left, top, width, height);
    return box;
}

// Takes the name as a QString, unlike frame, because some callers put a number into it, as in
// cmdFind_2.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int width, int height)
{
    auto* result = new QPushButton(caption, parent);
    result->setObjectName(name);
    result->setAutoDefault(false);
    SetTwipsGeometry(result, left, top, width, height);
    return result;
}

// Ctrl+Y in the find box belongs to the menu, as in the note box.
class FindBoxKeys final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends this event to the focused widget before it tries the shortcuts. A line edit
        // that accepts it keeps the key for its own redo.
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The modifiers must match exactly, so Ctrl+Shift+Y goes on to the line edit as usual.
            if (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier) {
                // Ignoring the event leaves the key to the shortcuts, and returning true keeps the
                // line edit from seeing the event and accepting it after all.
                key->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Gives the letter after the first ampersand in upper case, so that "&next" and "&Next" compare
// equal. A caption without an ampersand, or with one at its very end, gives a null character.
QChar accessKey(const QString& caption)
{
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toUpper() : QChar();
}

} // namespace

// The steps build on one another: the central widget carries the frames, the menu must exist
// before its access keys can be compared with the buttons', and the tab order needs all the
// controls.
void frmMain::buildControls()
{
    auto* inside = new QWidget(this);
    inside->setObjectName(QStringLiteral("frmMainInside"));
    setCentralWidget(inside);
    // Frames of the program's look: the caption sits on the frame's upper edge, and the
    // controls' places inside count from the frame's top.
    inside->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 0.5em; padding: 0 0.2em; }"));

    m_famPirsel = frame(inside, "famPirsel", QString(), 210, 315, 3165, 1680);
    m_txtMain = new TextBox(m_famPirsel);
    m_txtMain->setObjectName(QStringLiteral("txtMain"));
    m_txtMain->setReadOnly(true);
    m_txtMain->setText(QStringLiteral("Text1"));
    m_txtMain->setAccessibleName(QStringLiteral("Page"));
    SetTwipsGeometry(m_txtMain, 210, 240, 2850, 645);
    m_cmdBar = button(m_famPirsel, QStringLiteral("cmdBar"), QStringLiteral("Enter note here"), 210,
                      1050, 2850, 195);
    // The bar is a button that serves as a heading, so neither a click nor Tab may move the focus
    // to it.
    m_cmdBar->setFocusPolicy(Qt::NoFocus);
    m_txtNote = new TextBox(m_famPirsel);
    m_txtNote->setObjectName(QStringLiteral("txtNote"));
    m_txtNote->setText(QStringLiteral("Enter Your Note Here\r\n"));
    // The bar above the note is its label.
    m_txtNote->setAccessibleName(m_cmdBar->text());
    SetTwipsGeometry(m_txtNote, 210, 945, 2850, 645);

    m_famTextToLookFor =
        frame(inside, "famTextToLookFor", QStringLiteral("Text to look for"), 0, 2205, 3510, 1095);
    m_txtFind = new QLineEdit(m_famTextToLookFor);
    m_txtFind->setObjectName(QStringLiteral("txtFind"));
    // The filter is a child of the box it watches, so Qt deletes it together with the box.
    m_txtFind->installEventFilter(new FindBoxKeys(m_txtFind));
    m_txtFind->setAccessibleName(m_famTextToLookFor->title());
    SetTwipsGeometry(m_txtFind, 120, 240, 3300, 285);
    const QString findCaptions[4] = {QStringLiteral("&Next"), QStringLiteral("&Previous"),
                                     QStringLiteral("&First"), QStringLiteral("&Last")};
    // Indexed like the captions, not by place on the screen: Next stands at 960 and Previous at
    // 120, so from left to right they read Previous, Next, First, Last. A button of 800 and a gap
    // of 40 make the step of 840.
    const int findLefts[4] = {960, 120, 1800, 2640};
    for (int i = 0; i < 4; ++i) {
        m_cmdFind[i] = button(m_famTextToLookFor, QStringLiteral("cmdFind_%1").arg(i),
                              findCaptions[i], findLefts[i], 600, 800, 375);
    }

    m_famMove =
        frame(inside, "famMove", QStringLiteral("Moving between pages"), 3570, 2205, 3390, 1095);
    m_navigator = new NavigatorBar(m_famMove);
    // The object name differs from the member: datMain names the navigator bar here, while
    // m_datMain is the record set.
    m_navigator->setObjectName(QStringLiteral("datMain"));
    SetTwipsGeometry(m_navigator, 120, 250, 3150, 300);
    m_hsbMain = new SectionScrollBar(m_famMove);
    m_hsbMain->setObjectName(QStringLiteral("hsbMain"));
    // The lower end is 1, not 0, because hsbMain_Change takes the value as a section number.
    m_hsbMain->setRange(1, 165);
    m_hsbMain->setSingleStep(1);
    m_hsbMain->setPageStep(5);
    // Without tracking, valueChanged waits until the thumb is let go. A drag across many sections
    // then loads one page instead of one for each step, while sliderMoved keeps the indicator
    // moving.
    m_hsbMain->setTracking(false);
    m_hsbMain->setAccessibleName(m_famMove->title());
    SetTwipsGeometry(m_hsbMain, 120, 720, 3150, 255);

    m_famQuery = frame(inside, "famQuery", QStringLiteral("Query"), 7035, 2205, 1110, 1095);
    m_cmdQuery[0] = button(m_famQuery, QStringLiteral("cmdQuery_0"), QStringLiteral("&Query"), 130,
                           255, 855, 330);
    m_cmdQuery[1] = button(m_famQuery, QStringLiteral("cmdQuery_1"), QStringLiteral("&UnQuery"),
                           135, 660, 855, 330);

    m_famGoTo = frame(inside, "famGoTo", QStringLiteral("Go To..."), 8190, 2205, 1170, 1095);
    m_cmbGoto = new GotoList(m_famGoTo);
    m_cmbGoto->setObjectName(QStringLiteral("cmbGoto"));
    m_cmbGoto->setEditable(false);
    m_cmbGoto->setAccessibleName(m_famGoTo->title());
    SetTwipsGeometry(m_cmbGoto, 90, 255, 975, 315);
    m_cmdGoTo =
        button(m_famGoTo, QStringLiteral("cmdGoTo"), QStringLiteral("&Headers"), 90, 645, 975, 330);

    // The indicator is a child of the central widget rather than of a frame, so it can lie over
    // the frames and is not clipped by one.
    m_cmdLocate = button(inside, QStringLiteral("cmdLocate"), QStringLiteral("LOCATE"), 5460, 1680,
                         1380, 330);
    m_cmdLocate->setFocusPolicy(Qt::NoFocus);
    m_cmdLocate->hide();
    m_cmdLocate->raise();

    m_menuEntries = BuildMainMenu(
        menuBar(), [this](MenuCommand command, int index) { RunMenuCommand(command, index); });

    // Where a button shares its access key with a menu title, the menu has it;
    // the button keeps its caption and its click.
    QList<QChar> menuKeys;
    for (int i = 0; i <= 5; ++i)
        menuKeys << accessKey(menuEntry(QStringLiteral("mnuMain_%1").arg(i))->text());
    // The search goes down into the frames, so it finds buttons at any depth below the central
    // widget.
    for (QPushButton* candidate : inside->findChildren<QPushButton*>()) {
        // If a menu title uses F, for example, "&First" loses its shortcut here. Calling setText
        // on such a button later would bring the shortcut back, since Qt derives it from the
        // caption each time.
        if (menuKeys.contains(accessKey(candidate->text())))
            candidate->setShortcut(QKeySequence());
    }
    arrangeTabOrder();
}

// Tab walks the controls in this order, and the window opens with the focus
// on the first, the find box, so a word typed at once is found.
void frmMain::arrangeTabOrder()
{
    // Previous comes before Next although its number is higher, because it stands further left.
    // MainFormResize calls this method again after laying out the controls.
    QList<QWidget*> order{m_txtFind, m_cmdFind[1], m_cmdFind[0], m_cmdFind[2], m_cmdFind[3]};
    for (const NavigatorMove move :
         {NavigatorMove::First, NavigatorMove::Previous, NavigatorMove::Next, NavigatorMove::Last})
        order << m_navigator->button(move);
    // The page and the note come last although they stand at the top of the window.
    order << m_hsbMain << m_cmdQuery[0] << m_cmdQuery[1] << m_cmbGoto << m_cmdGoTo << m_txtMain
          << m_txtNote;
    SetTabOrder(order);
}

// Every connection to a handler names the window as its context, so Qt drops it when the window
// goes.
void frmMain::connectControls()
{
    connect(m_txtNote, &TextBox::textEdited, this, [this] {
        // The binding is made in guardNotes, which may run after this method, so it is looked up
        // at each edit.
        if (m_noteBinding)
            m_noteBinding->setEditedText(m_txtNote->text());
    });
    for (int i = 0; i < 4; ++i)
        connect(m_cmdFind[i], &QPushButton::clicked, this, [this, i] { cmdFind_Click(i); });
    connect(m_txtFind, &QLineEdit::returnPressed, this, &frmMain::txtFind_Enter);
    for (int i = 0; i < 2; ++i)
        connect(m_cmdQuery[i], &QPushButton::clicked, this, [this, i] { cmdQuery_Click(i); });
    connect(m_cmdGoTo, &QPushButton::clicked, this, &frmMain::cmdGoTo_Click);
    // Qt sends activated for the reader's own choice, not for a change made in code, and sends it
    // even when the same entry is chosen again.
    connect(m_cmbGoto, &QComboBox::activated, this, &frmMain::cmbGoto_Click);
    // This counter is the one hsbMain_Change uses around its jump, so both kinds of move are
    // covered alike.
    connect(m_navigator, &NavigatorBar::moveStarted, this, [this] { ++m_focusStaysDepth; });
    connect(m_navigator, &NavigatorBar::moveFinished, this, [this] { --m_focusStaysDepth; });
    // The two signals divide the work: a change of value loads the section, a moving thumb just
    // shifts the indicator.
    connect(m_hsbMain, &QScrollBar::valueChanged, this, &frmMain::hsbMain_Change);
    connect(m_hsbMain, &QScrollBar::sliderMoved, this, &frmMain::hsbMain_Scroll);
    // A drag let go where it started changes no value: the indicator goes anyway.
    connect(m_hsbMain, &QScrollBar::sliderReleased, m_cmdLocate, &QWidget::hide);

    // The navigator's next and previous section from wherever the focus is.
    const auto navigatorKey = [this](const char* name, QKeyCombination key, NavigatorMove move) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setObjectName(QLatin1String(name));
        shortcut->setContext(Qt::WindowShortcut);
        // The move is captured by value because navigatorKey's arguments are gone by the time the
        // key is pressed.
        connect(shortcut, &QShortcut::activated, this, [this, move] { m_navigator->click(move); });
    };
    navigatorKey("keyNextSection", Qt::ControlModifier | Qt::Key_PageDown, NavigatorMove::Next);
    navigatorKey("keyPreviousSection", Qt::ControlModifier | Qt::Key_PageUp,
                 NavigatorMove::Previous);
}

} // namespace orisande
