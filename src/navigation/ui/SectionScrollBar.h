#pragma once

#include <QScrollBar>

namespace orisande {

// The section scroll bar hsbMain: a horizontal scroll bar that takes the focus
// (Tab, a click) and answers the keys as a scroll bar with the focus does:
// Left and Up an arrow back, Right and Down an arrow forward, Page Up and Page
// Down a click in the track, Home and End the two ends. Each key changes the
// value at once, as a click does.
class SectionScrollBar final : public QScrollBar
{
    Q_OBJECT

public:
    explicit SectionScrollBar(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(SectionScrollBar)

    // Ends a press of an arrow or the track at once, as its release would:
    // the repeat stops and the bar keeps the focus.
    void endPress();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace orisande
