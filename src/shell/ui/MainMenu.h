#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QAction;
class QMenuBar;

namespace orisande {

// What a menu entry does. The entries of one command in one array differ by
// their index: the number of sections per page, the font size entry, the
// position of a bookmark.
enum class MenuCommand
{
    Print,
    PrintPreview,
    ExportToTextFile,
    Exit,
    Copy,
    TextInNewWindow,
    HeadersIndex,
    NoteWindow,
    SectionsPerPage,
    FontSize,
    Options,
    FindYourNote,
    GotoPage,
    FeastWizard,
    AddBookmark,
    EditBookmarks,
    GoToBookmark,
    OtherTitles, // kept out of sight
    About,
    FindAll,
    CopyWithReference,
    Back,
    Forward,
    History,
    AllNotes,
};

// The menu bar of the main window. Every menu is a control array: entry k of
// array mnuFile is the action named "mnuFile_k" (separators included), the
// menus themselves are named after their arrays ("mnuFile", "mnuPara"), and
// the menu bar's own entries are "mnuMain_0" to "mnuMain_5". Choosing an entry
// calls route(command, index) with its command and its index in its array.
using MenuRoute = std::function<void(MenuCommand command, int index)>;
QHash<QString, QAction*> BuildMainMenu(QMenuBar* bar, MenuRoute route);

// A check mark in the way the program's menus carry them: an entry shows one
// only while checked, and choosing it leaves the mark to the command.
void SetMenuChecked(QAction* entry, bool checked);
bool MenuChecked(const QAction* entry);

} // namespace orisande
