#include "search/ui/NotePane.h"

#include "book/NoteBinding.h"
#include "common/Twips.h"
#include "common/ui/ActivationWatcher.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "settings/SettingsRecord.h"
#include "shell/ui/frmMain.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace orisande {

NotePane::NotePane(frmMain& window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("notePane"));
    m_window.txtNote()->installEventFilter(this);
    m_window.txtNote()->viewport()->installEventFilter(this);
    QPushButton* bar = m_window.cmdBar();
    bar->setMouseTracking(true);
    bar->installEventFilter(this);
}

void NotePane::applyEmptyNoteRule()
{
    TextBox* note = m_window.txtNote();
    if (!note->text().isEmpty())
        return;
    // The blank differs from the empty field, so the binding writes it when
    // the record changes.
    note->setText(QStringLiteral(" "));
    m_window.noteBinding().setEditedText(note->text());
}

void NotePane::cmdBar_MouseMove(Qt::MouseButtons buttons, int y)
{
    QPushButton* bar = m_window.cmdBar();
    bar->setCursor(Qt::SizeVerCursor);
    if (buttons != Qt::LeftButton)
        return;
    m_window.txtMain()->lower();
    m_window.txtNote()->lower();
    bar->raise();

    const QRect place = TwipsGeometry(bar);
    const int top = place.top() + y;
    SetTwipsGeometry(bar, place.left(), top, place.width(), place.height());
    const long height = std::lround(double(TwipsGeometry(m_window.famPirsel()).height()) -
                                    TwipsGeometry(m_window.txtMain()).top() - top);
    // The bar can be dragged far outside the window; NoteHeight is 16 bits.
    Settings.NoteHeight = qint16(std::clamp<long>(height, -32768, 32767));
    bar->setCursor(Qt::SizeVerCursor);
}

void NotePane::cmdBar_MouseUp(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        const int frameHeight = TwipsGeometry(m_window.famPirsel()).height();
        if (Settings.NoteHeight < MinimumNoteHeight)
            Settings.NoteHeight = MinimumNoteHeight;
        if (Settings.NoteHeight > frameHeight - MinimumNoteHeight)
            Settings.NoteHeight = qint16(frameHeight - MinimumNoteHeight);
        m_window.cmdBar()->unsetCursor();
        m_window.relayout();
    }
    m_window.txtNote()->setFocus();
}

bool NotePane::eventFilter(QObject* watched, QEvent* event)
{
    // The window hides and its children go while it is being destroyed; it is
    // no longer the main window then.
    if (MainWindow() != &m_window)
        return QObject::eventFilter(watched, event);
    TextBox* note = m_window.txtNote();
    const bool leftForAnotherControl =
        watched == note && event->type() == QEvent::FocusOut &&
        FocusMovesWithinProgram(static_cast<QFocusEvent*>(event)->reason());
    if (leftForAnotherControl ||
        (watched == note->viewport() && event->type() == QEvent::MouseButtonRelease)) {
        applyEmptyNoteRule();
    } else if (watched == m_window.cmdBar()) {
        if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            cmdBar_MouseMove(mouse->buttons(), PixelsToTwips(qRound(mouse->position().y())));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            cmdBar_MouseUp(static_cast<QMouseEvent*>(event)->button());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orisande
