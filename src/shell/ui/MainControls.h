#pragma once

#include <QHash>
#include <QRect>
#include <QStringList>

class QGroupBox;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QWidget;

namespace orisande {

class GotoList;
class NavigatorBar;
class SectionScrollBar;
class TextBox;

// The main window's controls: made inside the window with their names,
// captions and the rectangles (in twips) of the design, in their tab order,
// and laid out again when the window's size or the note pane changes. The
// window owns them; this names them for the window's handlers.
class MainControls final
{
public:
    explicit MainControls(QMainWindow& window);
    MainControls(const MainControls&) = delete;
    MainControls& operator=(const MainControls&) = delete;

    // Where a button shares its access key with one of these menu titles,
    // the menu has it; the button keeps its caption and its click.
    void yieldAccessKeys(const QStringList& menuTitles);
    // The layout in twips: frames, page, splitter bar and note (shown with
    // noteHeight, or hidden and out of sight). The frames along the bottom
    // keep the places and widths they were made with where the window is
    // wide enough for them; in a narrower window they are narrowed in
    // proportion, so that every control stays in sight.
    void layOut(bool viewNote, int noteHeight);

    QWidget* inside = nullptr;
    QGroupBox* famPirsel = nullptr;
    TextBox* txtMain = nullptr;
    QPushButton* cmdBar = nullptr;
    TextBox* txtNote = nullptr;
    QGroupBox* famTextToLookFor = nullptr;
    QLineEdit* txtFind = nullptr;
    QPushButton* cmdFind[4] = {};
    QGroupBox* famMove = nullptr;
    NavigatorBar* navigator = nullptr;
    SectionScrollBar* hsbMain = nullptr;
    QGroupBox* famQuery = nullptr;
    QPushButton* cmdQuery[2] = {};
    QGroupBox* famGoTo = nullptr;
    GotoList* cmbGoto = nullptr;
    QPushButton* cmdGoTo = nullptr;
    QPushButton* cmdLocate = nullptr;

private:
    void arrangeTabOrder();
    void rememberBottomRow();
    void fitBottomRow(int insideWidth);

    // The frames along the bottom and their controls, with the rectangles
    // (in twips) they were made with.
    QHash<QWidget*, QRect> m_bottomRow;
};

} // namespace orisande
