/*
 * Builds the menu bar from constant tables and turns the choice of an entry into a call of one
 * route function. BuildMainMenu walks TopMenus, adds a menu for each table and lets fillMenu
 * create its actions; fillMenu calls itself where an entry opens a submenu. The actions are
 * gathered under their object names in one hash, which the caller gets back to reach single
 * entries. The two check mark functions work on such actions and fit together with the click
 * handler in fillMenu, which undoes Qt's own toggling.
 */
#include "shell/ui/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <optional>

namespace orisande {
namespace {

using Command = MenuCommand;

// The index is part of the action's name and the argument given to route, not a position: "Print
// Pre&view..." has index 5 but stands second in its menu, since the order of the table is the
// order on screen.
struct Entry
{
    int index;
    const char* caption; // "-" for a separator, "" for an entry out of sight
    const char* shortcut;
    std::optional<Command> command; // what choosing it does; none for a separator or a submenu
    const char* submenu = nullptr;  // the array of the submenu this entry opens
};

struct MenuTable
{
    const char* array;
    const char* caption;
    // The list does not own its entries. They live as long as the table because the tables are
    // namespace constants initialised in braces; a copy of a table that outlives its original
    // would point at dead entries.
    std::initializer_list<Entry> entries;
};

// What makes the entry a separator in fillMenu is that it has neither a command nor a submenu; the
// caption is not looked at there.
constexpr Entry Separator(int index)
{
    return {index, "-", nullptr, std::nullopt};
}

// The array must be the name of a submenu table, because fillMenu picks the table by comparing
// this text.
constexpr Entry Submenu(int index, const char* caption, const char* array)
{
    return {index, caption, nullptr, std::nullopt, array};
}

// The index is the number in the caption, so choosing "10" calls route(SectionsPerPage, 10).
// Shortcuts follow the number up to 9, but 10 has Shift+F11, so a key cannot be worked out from
// the index. The table's own caption is not read: the title comes from the entry in the View menu.
const MenuTable ParaMenu{"mnuPara",
                         "",
                         {{1, "1", "Shift+F1", Command::SectionsPerPage},
                          {2, "2", "Shift+F2", Command::SectionsPerPage},
                          {3, "3", "Shift+F3", Command::SectionsPerPage},
                          {4, "4", "Shift+F4", Command::SectionsPerPage},
                          {5, "5", "Shift+F5", Command::SectionsPerPage},
                          {6, "6", "Shift+F6", Command::SectionsPerPage},
                          {7, "7", "Shift+F7", Command::SectionsPerPage},
                          {8, "8", "Shift+F8", Command::SectionsPerPage},
                          {9, "9", "Shift+F9", Command::SectionsPerPage},
                          {10, "10", "Shift+F11", Command::SectionsPerPage}}};

const MenuTable FontMenu{"mnuFont",
                         "",
                         {{0, "&Small", nullptr, Command::FontSize},
                          {1, "&Medium", nullptr, Command::FontSize},
                          {2, "&Large", nullptr, Command::FontSize},
                          {3, "&Extra Large", nullptr, Command::FontSize},
                          {4, "&Really too large", nullptr, Command::FontSize}}};

// The position of a table here gives its title the name "mnuMain_k", so moving or inserting a menu
// renames the titles after it. The nine bookmark entries, 3 to 11, share one command and differ
// for route by their index alone.
const MenuTable TopMenus[] = {
    {"mnuFile",
     "&File",
     {{0, "&Print", "Ctrl+P", Command::Print},
      {5, "Print Pre&view...", nullptr, Command::PrintPreview},
      Separator(1),
      {2, "&Export to Text File", "Ctrl+T", Command::ExportToTextFile},
      Separator(3),
      {4, "E&xit", "Ctrl+X", Command::Exit}}},
    {"mnuEdit",
     "&Edit",
     {{0, "&Copy", "Ctrl+C", Command::Copy},
      {1, "Copy with &Reference", "Ctrl+Shift+C", Command::CopyWithReference}}},
    {"mnuView",
     "&View",
     {{0, "&This text in new window...", "Ctrl+N", Command::TextInNewWindow},
      {1, "&Headers Index...", "Ctrl+H", Command::HeadersIndex},
      {2, "&Note Window", nullptr, Command::NoteWindow},
      Separator(3),
      Submenu(4, "&Sections per page", "mnuPara"),
      Submenu(5, "&Font Size", "mnuFont"),
      Separator(6),
      {7, "&Back", "Alt+Left", Command::Back},
      {8, "For&ward", "Alt+Right", Command::Forward},
      {9, "H&istory...", nullptr, Command::History}}},
    {"mnuTools",
     "&Tools",
     {{1, "&Options...", "Ctrl+O", Command::Options},
      Separator(2),
      {3, "&Find Your Note...", "Ctrl+Y", Command::FindYourNote},
      {4, "&Goto Page...", "F5", Command::GotoPage},
      Separator(5),
      {6, "&Feast Preparation Wizard...", nullptr, Command::FeastWizard},
      {7, "Find &All...", "Ctrl+Shift+F", Command::FindAll},
      Separator(8),
      {9, "All &Notes...", nullptr, Command::AllNotes}}},
    {"mnuBookMark",
     "&BookMark",
     {{0, "&Add Bookmark", "Ctrl+A", Command::AddBookmark},
      {1, "&Edit/Remove BookMarks", nullptr, Command::EditBookmarks},
      Separator(2),
      {3, "", nullptr, Command::GoToBookmark},
      {4, "", nullptr, Command::GoToBookmark},
      {5, "", nullptr, Command::GoToBookmark},
      {6, "", nullptr, Command::GoToBookmark},
      {7, "", nullptr, Command::GoToBookmark},
      {8, "", nullptr, Command::GoToBookmark},
      {9, "", nullptr, Command::GoToBookmark},
      {10, "", nullptr, Command::GoToBookmark},
      {11, "", nullptr, Command::GoToBookmark}}},
    {"mnuHelp",
     "&Help",
     {{0, "", nullptr, Command::OtherTitles},
      Separator(1),
      {2, "&About...", nullptr, Command::About}}},
};

QString entryName(const char* array, int index)
{
    return QLatin1String(array) + QLatin1Char('_') + QString::number(index);
}

// Adds the table's entries to the menu in table order and records them in the shared hash, going
// one level deeper for a submenu.
void fillMenu(QMenu* menu, const MenuTable& table, QHash<QString, QAction*>& entries,
              const MenuRoute& route)
{
    menu->setObjectName(QLatin1String(table.array));
    for (const Entry& entry : table.entries) {
        QAction* action = nullptr;
        const QString caption = QLatin1String(entry.caption);
        // The submenu test comes first because a submenu entry has no command either and would
        // otherwise end up as a separator.
        if (entry.submenu) {
            // "mnuPara" selects ParaMenu and any other name FontMenu, so a third submenu needs a
            // branch of its own here.
            const MenuTable& sub = qstrcmp(entry.submenu, "mnuPara") == 0 ? ParaMenu : FontMenu;
            QMenu* submenu = menu->addMenu(caption);
            fillMenu(submenu, sub, entries, route);
            // The submenu's title action is the entry of the outer menu: it is named "mnuView_4"
            // while the menu it opens is named "mnuPara".
            action = submenu->menuAction();
        } else if (!entry.command) {
            action = menu->addSeparator();
        } else {
            action = menu->addAction(caption);
            if (entry.shortcut)
                action->setShortcut(QKeySequence(QLatin1String(entry.shortcut)));
            // A hidden entry is still named and put in the hash, so it can be found there, given a
            // caption and shown later.
            if (caption.isEmpty())
                action->setVisible(false);
            // The lambda copies the command, the index and route, since route refers to a
            // parameter of BuildMainMenu that is gone by the time an entry is chosen.
            QObject::connect(action, &QAction::triggered, menu,
                             [action, command = *entry.command, index = entry.index, route] {
                                 // Qt flips a checkable action before it emits triggered, so a
                                 // click on a marked entry has just cleared its mark. It is set
                                 // again before route runs, and the command finds the entry as it
                                 // was.
                                 if (action->isCheckable())
                                     action->setChecked(true); // the mark is the command's
                                 route(command, index);
                             });
        }
        action->setObjectName(entryName(table.array, entry.index));
        // Indexes must differ within one array: a second entry with the same name would replace
        // the first in the hash.
        entries.insert(action->objectName(), action);
    }
}

} // namespace

// The returned pointers are not owned by the hash; the actions belong to the menus under the bar
// and are valid only as long as these are.
QHash<QString, QAction*> BuildMainMenu(QMenuBar* bar, MenuRoute route)
{
    bar->setObjectName(QStringLiteral("mnuMainBar"));
    QHash<QString, QAction*> entries;
    int index = 0;
    for (const MenuTable& table : TopMenus) {
        QMenu* menu = bar->addMenu(QLatin1String(table.caption));
        fillMenu(menu, table, entries, route);
        QAction* title = menu->menuAction();
        title->setObjectName(entryName("mnuMain", index++));
        entries.insert(title->objectName(), title);
    }
    return entries;
}

// The entry is made checkable before the mark is set, and the mark is cleared before checkable is
// taken away, because a mark has its full effect only on a checkable action.
void SetMenuChecked(QAction* entry, bool checked)
{
    if (checked) {
        entry->setCheckable(true);
        entry->setChecked(true);
    } else {
        entry->setChecked(false);
        entry->setCheckable(false);
    }
}

bool MenuChecked(const QAction* entry)
{
    return entry->isCheckable() && entry->isChecked();
}

} // namespace orisande
