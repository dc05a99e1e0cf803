/*
 * Runs the note box and the bar above it from one event filter. Dragging the bar moves only the
 * bar and stores the new note height; releasing the left button brings that height within its
 * limits and has the window laid out again. The arrow keys do both in one step. The filter also
 * puts a blank into a note left empty.
 */
#include "search/ui/NotePane.h"

#include "book/notes/NoteBinding.h"
#include "common/Twips.h"
#include "common/ui/ActivationWatcher.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "search/ui/NotePaneHost.h"
#include "settings/ProgramSettings.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace orisande {

NotePane::NotePane(NotePaneHost& reader, const Controls& controls)
    : m_reader(reader), m_controls(controls)
{
    setObjectName(QStringLiteral("notePane"));
    m_controls.txtNote->installEventFilter(this);
    // Mouse events of a scrolling text widget arrive at its viewport and focus events at the
    // widget itself, so both are watched.
    m_controls.txtNote->viewport()->installEventFilter(this);
    QPushButton* bar = m_controls.cmdBar;
    // Tracking delivers moves with no button down too, which lets the bar show its sizing cursor
    // on hover.
    bar->setMouseTracking(true);
    bar->installEventFilter(this);
}

void NotePane::applyEmptyNoteRule()
{
    TextBox* note = m_controls.txtNote;
    if (!note->text().isEmpty())
        return;
    // The blank differs from the empty field, so the binding writes it when
    // the record changes.
    note->setText(QStringLiteral(" "));
    m_reader.noteBinding().setEditedText(note->text());
}

void NotePane::cmdBar_MouseMove(Qt::MouseButtons buttons, int y)
{
    QPushButton* bar = m_controls.cmdBar;
    bar->setCursor(Qt::SizeVerCursor);
    // Only the left button alone drags; left and right held together do not.
    if (buttons != Qt::LeftButton)
        return;
    // The layout stays as it was until the release, so the bar has to lie above both text boxes to
    // remain visible on its way.
    m_controls.txtMain->lower();
    m_controls.txtNote->lower();
    bar->raise();

    const QRect place = TwipsGeometry(bar);
    // y counts from the bar's own top, so the bar's top edge goes to the pointer. With the bar at
    // 3000 and y 45 the top is 3045; in a frame 6000 high with txtMain at 300, the note height
    // becomes 6000 - 300 - 3045 = 2655.
    const int top = place.top() + y;
    SetTwipsGeometry(bar, place.left(), top, place.width(), place.height());
    const long height = std::lround(double(TwipsGeometry(m_controls.famPirsel).height()) -
                                    TwipsGeometry(m_controls.txtMain).top() - top);
    // The bar can be dragged far outside the window; NoteHeight is 16 bits.
    m_reader.settings().Settings.NoteHeight = qint16(std::clamp<long>(height, -32768, 32767));
    bar->setCursor(Qt::SizeVerCursor);
}

void NotePane::cmdBar_MouseUp(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        // The drag may have stored a height outside the limits, so it is corrected before the
        // layout uses it.
        keepNoteHeightInBounds();
        m_controls.cmdBar->unsetCursor();
        m_reader.relayout();
    }
    m_controls.txtNote->setFocus();
}

void NotePane::keepNoteHeightInBounds()
{
    const int frameHeight = TwipsGeometry(m_controls.famPirsel).height();
    qint16& noteHeight = m_reader.settings().Settings.NoteHeight;
    if (noteHeight < MinimumNoteHeight)
        noteHeight = MinimumNoteHeight;
    // Applied last, so this limit wins when the frame is too short for both.
    if (noteHeight > frameHeight - MinimumNoteHeight)
        noteHeight = qint16(frameHeight - MinimumNoteHeight);
}

void NotePane::moveBarByKey(int change)
{
    qint16& noteHeight = m_reader.settings().Settings.NoteHeight;
    // The sum is formed as an int and clamped before it is narrowed, so 32700 + 100 gives 32767
    // and does not wrap to a negative height.
    noteHeight = qint16(std::clamp(noteHeight + change, -32768, 32767));
    keepNoteHeightInBounds();
    m_reader.relayout();
}

bool NotePane::eventFilter(QObject* watched, QEvent* event)
{
    TextBox* note = m_controls.txtNote;
    // The reason for the focus change decides: when it does not count as a move within the
    // program, an empty note stays empty.
    const bool leftForAnotherControl =
        watched == note && event->type() == QEvent::FocusOut &&
        FocusMovesWithinProgram(static_cast<QFocusEvent*>(event)->reason());
    if (leftForAnotherControl ||
        (watched == note->viewport() && event->type() == QEvent::MouseButtonRelease)) {
        applyEmptyNoteRule();
    } else if (watched == m_controls.cmdBar) {
        if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            cmdBar_MouseMove(mouse->buttons(), PixelsToTwips(qRound(mouse->position().y())));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            cmdBar_MouseUp(static_cast<QMouseEvent*>(event)->button());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // The note lies below the bar, so Up, which raises the bar, makes the note higher.
                moveBarByKey(key == Qt::Key_Up ? KeyStep : -KeyStep);
                // Handled here, the key does not reach the button, which would otherwise use an
                // arrow to move the focus.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orisande
