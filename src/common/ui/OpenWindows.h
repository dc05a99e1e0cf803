#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace orisande {

// The windows the program shows one of each kind at a time, and how a
// command shows one. A window is open from the moment it is shown until it
// is closed; one that has been closed is on its way out and is never shown
// again.
class OpenWindows final
{
public:
    enum class Policy
    {
        BringToFront, // the open one comes to the front as it is
        Recreate,     // the open one goes at once, and a fresh one is made
    };

    OpenWindows() = default;
    // The windows it has shown go with it: none outlives its owner.
    ~OpenWindows();
    OpenWindows(const OpenWindows&) = delete;
    OpenWindows& operator=(const OpenWindows&) = delete;

    // Takes every window it has shown away now, before what they use goes.
    void closeAll();

    // Shows the window of kind Window as policy says, in front and active.
    // make() creates one when there is none to show; when it returns null
    // (it has told the reader why) nothing is shown and null is returned.
    template <typename Window, typename Make> Window* show(Policy policy, Make make)
    {
        const QMetaObject* kind = &Window::staticMetaObject;
        if (policy == Policy::Recreate) {
            remove(kind);
        } else if (QWidget* open = find(kind)) {
            bringToFront(open);
            return static_cast<Window*>(open);
        }
        Window* made = make();
        if (made) {
            m_windows.insert(kind, made);
            bringToFront(made);
        }
        return made;
    }

    // The open window of kind Window, or null.
    template <typename Window> Window* current() const
    {
        return static_cast<Window*>(find(&Window::staticMetaObject));
    }

private:
    QWidget* find(const QMetaObject* kind) const;
    void remove(const QMetaObject* kind);
    static void bringToFront(QWidget* window);

    QHash<const QMetaObject*, QPointer<QWidget>> m_windows;
};

} // namespace orisande
