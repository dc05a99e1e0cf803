#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace orisande {

// Tells a window when another window of the program becomes active: the
// moment a dialog that closes itself, or keeps itself in front, has lost the
// activation. A modal wait opened meanwhile (a message box, a common dialog)
// is not another window of the program and is not reported; neither is the
// program losing the activation to another program.
class ActivationWatcher final : public QObject
{
    Q_OBJECT

public:
    enum class Role
    {
        ClosesItself, // told of every other window of the program
        KeepsInFront, // takes the activation back: not told of another such window
    };

    // Watches window, and is deleted with it.
    explicit ActivationWatcher(QWidget* window, Role role = Role::ClosesItself);
    Q_DISABLE_COPY_MOVE(ActivationWatcher)

    // Whether window keeps itself in front (is watched with Role::KeepsInFront).
    static bool keepsInFront(const QWidget* window);

Q_SIGNALS:
    void otherWindowActivated(QWidget* other);

private:
    void focusWindowChanged(QWindow* focused);

    QPointer<QWidget> m_window;
    Role m_role;
    bool m_hadActivation = false;
};

// Whether a control's losing the focus for this reason is the focus moving to
// another control of the program (Tab, a click, another of its windows taking
// the activation), as opposed to a menu popping up, another application
// taking the activation, or a modal wait (a message box, a common dialog)
// opening. Asked while the focus-out is delivered.
bool FocusMovesWithinProgram(Qt::FocusReason reason);

} // namespace orisande
