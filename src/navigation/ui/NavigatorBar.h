#pragma once

#include "navigation/PageNavigation.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace orisande {

class RecordSet;

// The record navigator datMain on screen: a bar with the buttons first,
// previous, next and last around its caption. Each button makes another row of
// the record set current; previous on the first row and next on the last row
// leave the row where it is. The buttons take the focus (Tab, a click) and
// Space presses the one that has it.
class NavigatorBar final : public QWidget
{
    Q_OBJECT

public:
    explicit NavigatorBar(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(NavigatorBar)

    // The record set the buttons move; none until the book is open.
    void setRecordSet(RecordSet* records) { m_records = records; }
    QString caption() const;
    QToolButton* button(NavigatorMove which) const;
    void click(NavigatorMove which);

Q_SIGNALS:
    // Around every move the bar makes (its buttons, click()): the page shown
    // meanwhile leaves the focus with the control the reader is using, and
    // the reading trail tells paging from a jump.
    void moveStarted(NavigatorMove which);
    void moveFinished(NavigatorMove which);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitCaption();

    QToolButton* m_buttons[4] = {};
    QLabel* m_caption = nullptr;
    RecordSet* m_records = nullptr;
};

} // namespace orisande
