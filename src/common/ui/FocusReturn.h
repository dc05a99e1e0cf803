#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace orisande {

// Gives the focus back when a window of the program closes: the window that
// was active when it was shown (its opener) becomes active again, with the
// focus on the control that last had the focus in it. A window manager does
// the first half of this at best, and without one nobody does it: the
// keyboard would be left to no window at all.
//
// A window that closes because the reader turned to another window leaves
// the focus where the reader put it. Install one on the application for the
// whole run (QApplication::installEventFilter).
class FocusReturn final : public QObject
{
    Q_OBJECT

public:
    explicit FocusReturn(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(FocusReturn)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowShown(QWidget* window);
    void windowHidden(QWidget* window);

    QHash<QWidget*, QPointer<QWidget>> m_openers;
    quint64 m_windowsShown = 0;
};

} // namespace orisande
