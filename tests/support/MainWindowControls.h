/*
 * Finds the controls of a window in its object tree, by objectName and class. The control
 * functions go through NamedChild and so never return null, which lets a test use the result at
 * once; menuEntry() may return null, and its caller has to check. Nothing is cached: each call
 * searches again, so a window made later gives its own controls and no stale pointer is kept here.
 */
#pragma once

#include "common/ui/TextBox.h"
#include "navigation/ui/NavigatorBar.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

// The main window's controls and menu entries, found by their objectNames as
// the reader's tools (accessibility, automation) find them.
namespace orisande::test {

// The child of window named name; the test program stops when there is none.
template <typename Child> Child* NamedChild(const QObject* window, const QString& name)
{
    // findChild searches the whole tree below window, not just its direct children. Class and name
    // must both match, so a control with the right name but another class counts as missing.
    auto* child = window->findChild<Child*>(name);
    if (!child)
        qFatal("The main window has no %s named %s", Child::staticMetaObject.className(),
               qPrintable(name));
    return child;
}

inline TextBox* txtMain(const QObject* window)
{
    return NamedChild<TextBox>(window, QStringLiteral("txtMain"));
}
inline TextBox* txtNote(const QObject* window)
{
    return NamedChild<TextBox>(window, QStringLiteral("txtNote"));
}
inline QLineEdit* txtFind(const QObject* window)
{
    return NamedChild<QLineEdit>(window, QStringLiteral("txtFind"));
}
inline QComboBox* cmbGoto(const QObject* window)
{
    return NamedChild<QComboBox>(window, QStringLiteral("cmbGoto"));
}
inline QScrollBar* hsbMain(const QObject* window)
{
    return NamedChild<QScrollBar>(window, QStringLiteral("hsbMain"));
}
// The record navigator, the control datMain.
inline NavigatorBar* navigator(const QObject* window)
{
    return NamedChild<NavigatorBar>(window, QStringLiteral("datMain"));
}
inline QPushButton* cmdLocate(const QObject* window)
{
    return NamedChild<QPushButton>(window, QStringLiteral("cmdLocate"));
}
// The index is part of the objectName: cmdFind(window, 1) looks for "cmdFind_1". An index without
// a button stops the test program.
inline QPushButton* cmdFind(const QObject* window, int index)
{
    return NamedChild<QPushButton>(window, QStringLiteral("cmdFind_%1").arg(index));
}
inline QPushButton* cmdQuery(const QObject* window, int index)
{
    return NamedChild<QPushButton>(window, QStringLiteral("cmdQuery_%1").arg(index));
}
inline QPushButton* cmdGoTo(const QObject* window)
{
    return NamedChild<QPushButton>(window, QStringLiteral("cmdGoTo"));
}
inline QPushButton* cmdBar(const QObject* window)
{
    return NamedChild<QPushButton>(window, QStringLiteral("cmdBar"));
}
inline QGroupBox* famPirsel(const QObject* window)
{
    return NamedChild<QGroupBox>(window, QStringLiteral("famPirsel"));
}
inline QGroupBox* famTextToLookFor(const QObject* window)
{
    return NamedChild<QGroupBox>(window, QStringLiteral("famTextToLookFor"));
}
inline QGroupBox* famMove(const QObject* window)
{
    return NamedChild<QGroupBox>(window, QStringLiteral("famMove"));
}
inline QGroupBox* famQuery(const QObject* window)
{
    return NamedChild<QGroupBox>(window, QStringLiteral("famQuery"));
}
inline QGroupBox* famGoTo(const QObject* window)
{
    return NamedChild<QGroupBox>(window, QStringLiteral("famGoTo"));
}
// A menu entry ("mnuFile_4", "mnuPara_10", "mnuMain_0"), or null.
inline QAction* menuEntry(const QObject* window, const QString& objectName)
{
    // Finds actions owned by window or by an object below it, such as a menu. An action that was
    // merely added to a menu but has its parent elsewhere is not found.
    return window->findChild<QAction*>(objectName);
}

} // namespace orisande::test
