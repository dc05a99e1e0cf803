#pragma once

#include "settings/ZoomSizes.h"

#include <QObject>
#include <functional>

class QPlainTextEdit;

namespace orisande {

// The zoom of the page and note boxes: Ctrl+Plus (Ctrl+=), Ctrl+Minus and
// Ctrl+0 anywhere in the window, and Ctrl with the mouse wheel over either
// box, in place of the boxes' own wheel zoom (which would change the size
// without the setting). setSize takes the new size and applies it to both
// boxes; the line at the top of each box's view stays at its top.
class PageZoom final : public QObject
{
public:
    using SizeAccess = std::function<qint16()>;
    using SetSize = std::function<void(qint16 size)>;
    PageZoom(QWidget* window, QPlainTextEdit* page, QPlainTextEdit* note, SizeAccess size,
             SetSize setSize);
    Q_DISABLE_COPY_MOVE(PageZoom)

    void zoom(ZoomStep step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_page;
    QPlainTextEdit* m_note;
    SizeAccess m_size;
    SetSize m_setSize;
    int m_wheelSteps = 0; // eighths of a degree not yet turned into a step
};

// The offset of the first character shown at the top of a box's view, and
// the scrolling that shows it at the top again.
int TopCharacter(const QPlainTextEdit* box);
void ScrollToTop(QPlainTextEdit* box, int character);

} // namespace orisande
