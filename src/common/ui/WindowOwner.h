#pragma once

class QWidget;

namespace orisande {

class Dialogs;
class OpenWindows;

// The window the program's other windows are opened from, as each of them
// sees it: their parent, the one place that keeps them one at a time, and
// where their messages go. The narrow views of the main window below build
// on it, one for each kind of window that uses the main window.
class WindowOwner
{
public:
    // The parent of the dialogs it opens and of their messages.
    virtual QWidget* asWidget() = 0;
    // The windows of the program that are shown one at a time.
    virtual OpenWindows& windows() = 0;
    // Where every message box and common dialog of the program goes.
    virtual Dialogs& dialogs() = 0;

protected:
    WindowOwner() = default;
    ~WindowOwner() = default;
    WindowOwner(const WindowOwner&) = delete;
    WindowOwner& operator=(const WindowOwner&) = delete;
};

} // namespace orisande
