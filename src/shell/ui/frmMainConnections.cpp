// The main window's menu bar and the connections of its controls to their
// handlers.
#include "book/notes/NoteBinding.h"
#include "common/ui/TextBox.h"
#include "navigation/ui/GotoList.h"
#include "navigation/ui/NavigatorBar.h"
#include "navigation/ui/SectionScrollBar.h"
#include "shell/ui/MainControls.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/NoteGuard.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>

namespace orisande {

// Creates the main window's controls and menu, then joins their signals to the window's handlers.
// The control set comes first and the menu second; after that the six menu titles are read back so
// that the controls can give up access keys the menu uses. connectControls needs the finished
// controls, so it has to run after buildControls. From then on a click, key or drag reaches a
// handler, with the button's number where several share one.
void frmMain::buildControls()
{
    m_controls = std::make_unique<MainControls>(*this);
    m_menuEntries = BuildMainMenu(
        menuBar(), [this](MenuCommand command, int index) { RunMenuCommand(command, index); });
    QStringList menuTitles;
    for (int i = 0; i <= 5; ++i)
        menuTitles << menuEntry(QStringLiteral("mnuMain_%1").arg(i))->text();
    m_controls->yieldAccessKeys(menuTitles);
}

void frmMain::connectControls()
{
    connect(m_controls->txtNote, &TextBox::textEdited, this, [this] {
        // The guard is tested at the time of the edit, not when connecting, so it may be created
        // after this method has run.
        if (m_noteGuard)
            m_noteGuard->binding().setEditedText(m_controls->txtNote->text());
    });
    // The number is captured by value, so each button keeps its own after the loop has ended.
    for (int i = 0; i < 4; ++i)
        connect(m_controls->cmdFind[i], &QPushButton::clicked, this,
                [this, i] { cmdFind_Click(i); });
    connect(m_controls->txtFind, &QLineEdit::returnPressed, this, &frmMain::txtFind_Enter);
    for (int i = 0; i < 2; ++i)
        connect(m_controls->cmdQuery[i], &QPushButton::clicked, this,
                [this, i] { cmdQuery_Click(i); });
    connect(m_controls->cmdGoTo, &QPushButton::clicked, this, &frmMain::cmdGoTo_Click);
    connect(m_controls->cmbGoto, &QComboBox::activated, this, &frmMain::cmbGoto_Click);
    // Start and finish must come in pairs: a start without a finish would leave the counter raised
    // for good.
    connect(m_controls->navigator, &NavigatorBar::moveStarted, this,
            [this] { ++m_focusStaysDepth; });
    connect(m_controls->navigator, &NavigatorBar::moveFinished, this,
            [this] { --m_focusStaysDepth; });
    connect(m_controls->hsbMain, &QScrollBar::valueChanged, this, &frmMain::hsbMain_Change);
    connect(m_controls->hsbMain, &QScrollBar::sliderMoved, this, &frmMain::hsbMain_Scroll);
    // A drag let go where it started changes no value: the indicator goes anyway.
    connect(m_controls->hsbMain, &QScrollBar::sliderReleased, m_controls->cmdLocate,
            &QWidget::hide);

    // The navigator's next and previous section from wherever the focus is.
    const auto navigatorKey = [this](const char* name, QKeyCombination key, NavigatorMove move) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setObjectName(QLatin1String(name));
        shortcut->setContext(Qt::WindowShortcut);
        // The key goes through the navigator's own click, so it takes the same path as its buttons
        // instead of moving the record set directly.
        connect(shortcut, &QShortcut::activated, this,
                [this, move] { m_controls->navigator->click(move); });
    };
    navigatorKey("keyNextSection", Qt::ControlModifier | Qt::Key_PageDown, NavigatorMove::Next);
    navigatorKey("keyPreviousSection", Qt::ControlModifier | Qt::Key_PageUp,
                 NavigatorMove::Previous);
}

} // namespace orisande
