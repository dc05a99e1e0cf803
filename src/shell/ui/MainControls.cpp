/*
 * Builds the widgets inside the main window and places them by measures in twips. The constructor
 * makes the frames and their controls, then records the bottom row's places and sets the tab
 * order. layOut() fits them to the current inside size: it places the frames, has fitBottomRow()
 * scale the row from the recorded places, and then divides the page frame between page, bar and
 * note. yieldAccessKeys() stands apart and gives up button keys that the menus claim.
 */
#include "shell/ui/MainControls.h"

#include "book/reference/ReferenceTables.h"
#include "common/ui/TabOrder.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "navigation/ui/GotoList.h"
#include "navigation/ui/NavigatorBar.h"
#include "navigation/ui/SectionScrollBar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <cmath>

namespace orisande {
namespace {

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, int left, int top,
                 int width, int height)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    SetTwipsGeometry(box, left, top, width, height);
    return box;
}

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
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A line edit may claim Ctrl+Y for redo by accepting this event, and Qt would then
            // hand it the key instead of running the shortcut. Ignoring the event and returning
            // true keeps it from the box. Other combinations, such as Ctrl+Shift+Y, pass through.
            if (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier) {
                key->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

constexpr int OutOfSight = -20000;
// Room kept right of the last frame along the bottom, in twips.
constexpr int BottomRowMargin = 50;

// "&Next" and "&next" both give N; a caption with no "&", or with one only at its end, gives a
// null QChar.
QChar accessKey(const QString& caption)
{
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toUpper() : QChar();
}

} // namespace

MainControls::MainControls(QMainWindow& window)
{
    inside = new QWidget(&window);
    inside->setObjectName(QStringLiteral("frmMainInside"));
    window.setCentralWidget(inside);
    // Frames of the program's look: the caption sits on the frame's upper edge, and the
    // controls' places inside count from the frame's top.
    inside->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 0.5em; padding: 0 0.2em; }"));

    // The places in this frame are only a start, and the bar at 1050 even lies within the note's
    // 945 to 1590. layOut() sets them anew, except the bar's height of 195, which it reads back.
    famPirsel = frame(inside, "famPirsel", QString(), 210, 315, 3165, 1680);
    txtMain = new TextBox(famPirsel);
    txtMain->setObjectName(QStringLiteral("txtMain"));
    txtMain->setReadOnly(true);
    txtMain->setText(QStringLiteral("Text1"));
    txtMain->setAccessibleName(QStringLiteral("Page"));
    SetTwipsGeometry(txtMain, 210, 240, 2850, 645);
    cmdBar = button(famPirsel, QStringLiteral("cmdBar"), QStringLiteral("Enter note here"), 210,
                    1050, 2850, 195);
    // A stop of the tab order: the arrow keys move it (see NotePane).
    cmdBar->setFocusPolicy(Qt::StrongFocus);
    cmdBar->setAccessibleName(QStringLiteral("Bar between page and note"));
    cmdBar->setAccessibleDescription(
        QStringLiteral("Up gives the note more room, Down gives the page more"));
    txtNote = new TextBox(famPirsel);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setText(QStringLiteral("Enter Your Note Here\r\n"));
    // The bar above the note is its label.
    txtNote->setAccessibleName(cmdBar->text());
    SetTwipsGeometry(txtNote, 210, 945, 2850, 645);

    famTextToLookFor =
        frame(inside, "famTextToLookFor", QStringLiteral("Text to look for"), 0, 2205, 3510, 1095);
    txtFind = new QLineEdit(famTextToLookFor);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->installEventFilter(new FindBoxKeys(txtFind));
    txtFind->setAccessibleName(famTextToLookFor->title());
    SetTwipsGeometry(txtFind, 120, 240, 3300, 285);
    const QString findCaptions[4] = {QStringLiteral("&Next"), QStringLiteral("&Previous"),
                                     QStringLiteral("&First"), QStringLiteral("&Last")};
    // The index does not follow the screen: Next is cmdFind[0] but stands second at 960, after
    // Previous at 120. Steps of 840 leave 40 between buttons 800 wide.
    const int findLefts[4] = {960, 120, 1800, 2640};
    for (int i = 0; i < 4; ++i) {
        cmdFind[i] = button(famTextToLookFor, QStringLiteral("cmdFind_%1").arg(i), findCaptions[i],
                            findLefts[i], 600, 800, 375);
    }

    famMove =
        frame(inside, "famMove", QStringLiteral("Moving between pages"), 3570, 2205, 3390, 1095);
    navigator = new NavigatorBar(famMove);
    navigator->setObjectName(QStringLiteral("datMain"));
    SetTwipsGeometry(navigator, 120, 250, 3150, 300);
    hsbMain = new SectionScrollBar(famMove);
    hsbMain->setObjectName(QStringLiteral("hsbMain"));
    hsbMain->setRange(1, SectionCount);
    hsbMain->setSingleStep(1);
    hsbMain->setPageStep(5);
    // Without tracking, valueChanged comes when a dragged slider is let go, not for each section
    // passed on the way.
    hsbMain->setTracking(false);
    hsbMain->setAccessibleName(famMove->title());
    SetTwipsGeometry(hsbMain, 120, 720, 3150, 255);

    famQuery = frame(inside, "famQuery", QStringLiteral("Query"), 7035, 2205, 1110, 1095);
    cmdQuery[0] = button(famQuery, QStringLiteral("cmdQuery_0"), QStringLiteral("&Query"), 130, 255,
                         855, 330);
    cmdQuery[1] = button(famQuery, QStringLiteral("cmdQuery_1"), QStringLiteral("&UnQuery"), 135,
                         660, 855, 330);

    famGoTo = frame(inside, "famGoTo", QStringLiteral("Go To..."), 8190, 2205, 1170, 1095);
    cmbGoto = new GotoList(famGoTo);
    cmbGoto->setObjectName(QStringLiteral("cmbGoto"));
    cmbGoto->setEditable(false);
    cmbGoto->setAccessibleName(famGoTo->title());
    SetTwipsGeometry(cmbGoto, 90, 255, 975, 315);
    cmdGoTo =
        button(famGoTo, QStringLiteral("cmdGoTo"), QStringLiteral("&Headers"), 90, 645, 975, 330);

    // A child of inside rather than of a frame, so it is raised to lie above the frames it
    // overlaps. It starts hidden, and layOut() does not move it.
    cmdLocate = button(inside, QStringLiteral("cmdLocate"), QStringLiteral("LOCATE"), 5460, 1680,
                       1380, 330);
    cmdLocate->setFocusPolicy(Qt::NoFocus);
    cmdLocate->hide();
    cmdLocate->raise();

    rememberBottomRow();
    arrangeTabOrder();
}

// A key held by both a menu and a button is ambiguous to Qt, so the button gives way: with a menu
// "&File", "&First" loses Alt+F but keeps its caption. Setting a button's text later would give it
// the key again, so captions must be final before this call.
void MainControls::yieldAccessKeys(const QStringList& menuTitles)
{
    QList<QChar> menuKeys;
    for (const QString& title : menuTitles)
        menuKeys << accessKey(title);
    for (QPushButton* candidate : inside->findChildren<QPushButton*>()) {
        if (menuKeys.contains(accessKey(candidate->text())))
            candidate->setShortcut(QKeySequence());
    }
}

// Must run after the row's controls exist and before the first fitBottomRow(), which overwrites
// their left and width. Only direct children are recorded, so parts inside the navigator or the
// list are not scaled one by one.
void MainControls::rememberBottomRow()
{
    for (QGroupBox* frame : {famTextToLookFor, famMove, famQuery, famGoTo}) {
        m_bottomRow.insert(frame, TwipsGeometry(frame));
        for (QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            m_bottomRow.insert(control, TwipsGeometry(control));
    }
}

// Scales from the recorded places, not the current ones, so repeated resizing piles up no rounding
// and a wide window gets the full sizes back. By the constructor's numbers the row needs 8190 +
// 1170 + 50 = 9410; at a width of 4705 the factor is 0.5, and famMove goes from left 3570 to 1785
// and from width 3390 to 1695.
void MainControls::fitBottomRow(int insideWidth)
{
    const QRect last = m_bottomRow.value(famGoTo);
    const int rowWidth = last.left() + last.width() + BottomRowMargin;
    const double fit = insideWidth < rowWidth ? std::max(0.0, double(insideWidth) / rowWidth) : 1.0;
    for (auto it = m_bottomRow.cbegin(); it != m_bottomRow.cend(); ++it) {
        SetTwipsLeft(it.key(), int(std::lround(it.value().left() * fit)));
        SetTwipsWidth(it.key(), int(std::lround(it.value().width() * fit)));
    }
}

// The window opens with the focus on the find box, so a word typed at once is
// found; from there Tab walks the controls as they stand on the screen: the
// page, the bar, the note, then the frames along the bottom from the left.
void MainControls::arrangeTabOrder()
{
    SetScreenTabOrder(inside, txtFind);
}

void MainControls::layOut(bool viewNote, int noteHeight)
{
    // Any single assignment may be refused (a negative height in a very small
    // window); the layout goes on with the next one.
    const QSize area = InsideTwips(inside);
    const int H = area.height();
    const int W = area.width();

    // With H = 6000 and a frame 1095 high, the bottom row starts at 4855 and the page frame is
    // 4805 high: 50 stay free between them and 50 below.
    SetTwipsTop(famTextToLookFor, H - TwipsHeight(famTextToLookFor) - 50);
    SetTwipsTop(famMove, TwipsTop(famTextToLookFor));
    SetTwipsLeft(famPirsel, 0);
    SetTwipsTop(famPirsel, 0);
    SetTwipsWidth(famPirsel, W);
    SetTwipsHeight(famPirsel, H - TwipsHeight(famTextToLookFor) - 100);
    SetTwipsTop(famQuery, TwipsTop(famMove));
    SetTwipsTop(famGoTo, TwipsTop(famMove));
    fitBottomRow(W);

    SetTwipsLeft(txtMain, 50);
    SetTwipsWidth(txtMain, TwipsWidth(famPirsel) - 100);
    SetTwipsTop(txtMain, 150);
    // A top of 150 gives 225: 150 above the page box and 75 under the lowest box.
    const int pageTopMargin = int(std::lround(1.5 * TwipsTop(txtMain)));

    if (viewNote) {
        // The note's height comes first because the page gets what is left, and the tops follow
        // from both. In a frame 4805 high, with a note of 1000 and a bar of 195, the page gets
        // 4805 - 225 - 1000 - 195 = 3385; the bar starts at 3535 and the note at 3730, ending at
        // 4730. Heights are read back from the widgets, so a refused value still adds up.
        SetTwipsHeight(txtNote, noteHeight);
        SetTwipsHeight(txtMain, TwipsHeight(famPirsel) - pageTopMargin - TwipsHeight(txtNote) -
                                    TwipsHeight(cmdBar));
        SetTwipsLeft(txtNote, TwipsLeft(txtMain));
        SetTwipsWidth(txtNote, TwipsWidth(txtMain));
        SetTwipsTop(txtNote, TwipsTop(txtMain) + TwipsHeight(txtMain) + TwipsHeight(cmdBar));
        SetTwipsLeft(cmdBar, TwipsLeft(txtMain));
        SetTwipsWidth(cmdBar, TwipsWidth(txtMain));
        SetTwipsTop(cmdBar, TwipsTop(txtNote) - TwipsHeight(cmdBar));
        txtNote->show();
        cmdBar->show();
    } else {
        SetTwipsHeight(txtNote, noteHeight);
        // The page takes the room of bar and note as well: 4805 - 225 = 4580 in the same frame.
        SetTwipsHeight(txtMain, TwipsHeight(famPirsel) - pageTopMargin);
        SetTwipsLeft(txtNote, OutOfSight);
        SetTwipsLeft(cmdBar, OutOfSight);
        // Out of sight is hidden too, so the pane's keys never act.
        txtNote->hide();
        cmdBar->hide();
    }
    // Tab follows the screen as laid out: the bar between page and note.
    arrangeTabOrder();
}

} // namespace orisande
