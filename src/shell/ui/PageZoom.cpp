/*
 * Turns the zoom shortcuts and Ctrl+wheel over two text boxes into zoom steps, which all run
 * through zoom(). That asks the caller for the current size, works out the next one and hands it
 * to the caller's setter, so the size itself is not kept here. Around the change it notes the top
 * character of both boxes and afterwards scrolls each box back to it.
 */
#include "shell/ui/PageZoom.h"

#include <QEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QWheelEvent>

namespace orisande {
namespace {

constexpr int WheelStep = 120; // one notch of a wheel, in eighths of a degree

void addKey(QWidget* window, const char* name, const QKeySequence& key, std::function<void()> run)
{
    auto* shortcut = new QShortcut(key, window);
    shortcut->setObjectName(QLatin1String(name));
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, std::move(run));
}

} // namespace

int TopCharacter(const QPlainTextEdit* box)
{
    return box->cursorForPosition(QPoint(0, 0)).position();
}

void ScrollToTop(QPlainTextEdit* box, int character)
{
    // The view scrolls by lines; the top character moves on with the value,
    // so the last value whose top character is not past it shows it at the top.
    // The box lays its lines out as it paints them; the scrolling needs them all.
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(box->document()->documentLayout());
    for (QTextBlock block = box->document()->begin(); layout && block.isValid();
         block = block.next())
        layout->ensureBlockLayout(block);
    QScrollBar* bar = box->verticalScrollBar();
    int low = bar->minimum();
    int high = bar->maximum();
    while (low < high) {
        // Rounded up so that the range shrinks on either branch: with low 4 and high 5 the middle
        // is 5. Rounded down it would be 4, and low = middle would loop for ever.
        const int middle = low + (high - low + 1) / 2;
        bar->setValue(middle);
        if (TopCharacter(box) <= character)
            low = middle;
        else
            high = middle - 1;
    }
    // The last value tried may have been one too far, so the result is set once more.
    bar->setValue(low);
}

PageZoom::PageZoom(QWidget* window, QPlainTextEdit* page, QPlainTextEdit* note, SizeAccess size,
                   SetSize setSize)
    : QObject(window), m_page(page), m_note(note), m_size(std::move(size)),
      m_setSize(std::move(setSize))
{
    addKey(window, "keyZoomIn", QKeySequence(Qt::ControlModifier | Qt::Key_Plus),
           [this] { zoom(ZoomStep::In); });
    addKey(window, "keyZoomInEquals", QKeySequence(Qt::ControlModifier | Qt::Key_Equal),
           [this] { zoom(ZoomStep::In); });
    addKey(window, "keyZoomOut", QKeySequence(Qt::ControlModifier | Qt::Key_Minus),
           [this] { zoom(ZoomStep::Out); });
    addKey(window, "keyZoomReset", QKeySequence(Qt::ControlModifier | Qt::Key_0),
           [this] { zoom(ZoomStep::Reset); });
    // The mouse is over the viewport, not the box, so wheel events go there first.
    for (QPlainTextEdit* box : {m_page, m_note})
        box->viewport()->installEventFilter(this);
}

void PageZoom::zoom(ZoomStep step)
{
    const qint16 size = ZoomedSize(m_size(), step);
    // Both are taken before the size changes, as the new size can wrap the lines anew and put
    // other characters at the same scroll value.
    const int pageTop = TopCharacter(m_page);
    const int noteTop = TopCharacter(m_note);
    m_setSize(size);
    ScrollToTop(m_page, pageTop);
    ScrollToTop(m_note, noteTop);
}

bool PageZoom::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier))
        return QObject::eventFilter(watched, event);
    // Small turns add up: two of 60 make one step, while a single turn of 300 makes two and leaves
    // 60 for the next event.
    m_wheelSteps += wheel->angleDelta().y();
    while (m_wheelSteps >= WheelStep) {
        m_wheelSteps -= WheelStep;
        zoom(ZoomStep::In);
    }
    while (m_wheelSteps <= -WheelStep) {
        m_wheelSteps += WheelStep;
        zoom(ZoomStep::Out);
    }
    wheel->accept();
    return true;
}

} // namespace orisande
