#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QAction;
class QMenuBar;

namespace orisande {

// The menu bar of the main window. Every menu is a control array: entry k of
// array mnuFile is the action named "mnuFile_k" (separators included), the
// menus themselves are named after their arrays ("mnuFile", "mnuPara"), and
// the menu bar's own entries are "mnuMain_0" to "mnuMain_5". Choosing an entry
// calls route(array, index).
using MenuRoute = std::function<void(const QString& array, int index)>;
QHash<QString, QAction*> BuildMainMenu(QMenuBar* bar, MenuRoute route);

// A check mark in the way the program's menus carry them: an entry shows one
// only while checked, and choosing it leaves the mark to the command.
void SetMenuChecked(QAction* entry, bool checked);
bool MenuChecked(const QAction* entry);

} // namespace orisande
