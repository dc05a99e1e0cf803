#pragma once

#include <QAction>
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace orisande::test {

// The visible top-level window of the program with this objectName, or null.
template <typename Window = QWidget> Window* OpenWindow(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return qobject_cast<Window*>(widget);
    }
    return nullptr;
}

// How many visible top-level windows carry this objectName.
inline int OpenWindowCount(const QString& name)
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            ++count;
    }
    return count;
}

// The objectNames of the program's visible windows other than the main
// window, in alphabetical order.
inline QStringList OtherOpenWindows()
{
    QStringList names;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const QString name = widget->objectName();
        if (widget->isVisible() && name.startsWith(QLatin1String("frm")) &&
            name != QLatin1String("frmMain"))
            names << name;
    }
    names.sort();
    return names;
}

// Waits until window holds the focus itself. (QTest::qWaitForWindowActive
// also counts a dialog as active while its parent window is.)
inline bool WaitUntilFocused(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] {
        return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
    });
}

} // namespace orisande::test
