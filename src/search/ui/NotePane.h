#pragma once

#include <QObject>

class QPushButton;
class QWidget;

namespace orisande {

class NotePaneHost;
class TextBox;

// The note pane's own rules: a note box is never left empty (an emptied note
// becomes a single blank), and the bar between page and note is a splitter
// that sets NoteHeight while it is dragged with the left button and lays the
// window out again when it is let go. The bar takes the focus too: there Up
// gives the note more room and Down less, a step at a time, within the same
// bounds as a drag.
class NotePane final : public QObject
{
    Q_OBJECT

public:
    static constexpr int MinimumNoteHeight = 500;
    // How far one arrow key moves the bar, in twips.
    static constexpr int KeyStep = 150;

    // The controls of reader's window the pane works on; it goes before they do.
    struct Controls
    {
        TextBox* txtMain;
        TextBox* txtNote;
        QPushButton* cmdBar;
        QWidget* famPirsel; // the frame around page, bar and note
    };

    NotePane(NotePaneHost& reader, const Controls& controls);
    Q_DISABLE_COPY_MOVE(NotePane)

    // txtNote LostFocus (the focus moving to another control of the program)
    // and MouseUp.
    void applyEmptyNoteRule();
    // cmdBar MouseMove: y is the mouse position below the bar's top edge, in twips.
    void cmdBar_MouseMove(Qt::MouseButtons buttons, int y);
    // cmdBar MouseUp.
    void cmdBar_MouseUp(Qt::MouseButton button);
    // An arrow key on the bar: the note grows by change twips (less if negative).
    void moveBarByKey(int change);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepNoteHeightInBounds();

    NotePaneHost& m_reader;
    Controls m_controls;
};

} // namespace orisande
