#include "shell/ui/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace orisande {
namespace {

struct Entry
{
    int index;
    const char* caption; // "-" for a separator, "" for an entry out of sight
    const char* shortcut;
    const char* submenu; // the array of the submenu this entry opens
};

struct MenuDesign
{
    const char* array;
    const char* caption;
    std::initializer_list<Entry> entries;
};

const MenuDesign ParaMenu{"mnuPara",
                          "",
                          {{1, "1", "Shift+F1", nullptr},
                           {2, "2", "Shift+F2", nullptr},
                           {3, "3", "Shift+F3", nullptr},
                           {4, "4", "Shift+F4", nullptr},
                           {5, "5", "Shift+F5", nullptr},
                           {6, "6", "Shift+F6", nullptr},
                           {7, "7", "Shift+F7", nullptr},
                           {8, "8", "Shift+F8", nullptr},
                           {9, "9", "Shift+F9", nullptr},
                           {10, "10", "Shift+F11", nullptr}}};

const MenuDesign FontMenu{"mnuFont",
                          "",
                          {{0, "&Small", nullptr, nullptr},
                           {1, "&Medium", nullptr, nullptr},
                           {2, "&Large", nullptr, nullptr},
                           {3, "&Extra Large", nullptr, nullptr},
                           {4, "&Really too large", nullptr, nullptr}}};

const MenuDesign TopMenus[] = {
    {"mnuFile",
     "&File",
     {{0, "&Print", "Ctrl+P", nullptr},
      {1, "-", nullptr, nullptr},
      {2, "&Export to Text File", "Ctrl+T", nullptr},
      {3, "-", nullptr, nullptr},
      {4, "E&xit", "Ctrl+X", nullptr}}},
    {"mnuEdit", "&Edit", {{0, "&Copy", "Ctrl+C", nullptr}}},
    {"mnuView",
     "&View",
     {{0, "&This text in new window...", "Ctrl+N", nullptr},
      {1, "&Headers Index...", "Ctrl+H", nullptr},
      {2, "&Note Window", nullptr, nullptr},
      {3, "-", nullptr, nullptr},
      {4, "&Sections per page", nullptr, "mnuPara"},
      {5, "&Font Size", nullptr, "mnuFont"}}},
    {"mnuTools",
     "&Tools",
     {{1, "&Options...", "Ctrl+O", nullptr},
      {2, "-", nullptr, nullptr},
      {3, "&Find Your Note...", "Ctrl+Y", nullptr},
      {4, "&Goto Page...", "F5", nullptr},
      {5, "-", nullptr, nullptr},
      {6, "&Feast Preparation Wizard...", nullptr, nullptr}}},
    {"mnuBookMark",
     "&BookMark",
     {{0, "&Add Bookmark", "Ctrl+A", nullptr},
      {1, "&Edit/Remove BookMarks", nullptr, nullptr},
      {2, "-", nullptr, nullptr},
      {3, "", nullptr, nullptr},
      {4, "", nullptr, nullptr},
      {5, "", nullptr, nullptr},
      {6, "", nullptr, nullptr},
      {7, "", nullptr, nullptr},
      {8, "", nullptr, nullptr},
      {9, "", nullptr, nullptr},
      {10, "", nullptr, nullptr},
      {11, "", nullptr, nullptr}}},
    // Entry 0 would list the publisher's other titles; it is kept out of sight.
    {"mnuHelp",
     "&Help",
     {{0, "", nullptr, nullptr}, {1, "-", nullptr, nullptr}, {2, "&About...", nullptr, nullptr}}},
};

QString entryName(const char* array, int index)
{
    return QLatin1String(array) + QLatin1Char('_') + QString::number(index);
}

void fillMenu(QMenu* menu, const MenuDesign& design, QHash<QString, QAction*>& entries,
              const MenuRoute& route)
{
    menu->setObjectName(QLatin1String(design.array));
    const QString array = QLatin1String(design.array);
    for (const Entry& entry : design.entries) {
        QAction* action = nullptr;
        const QString caption = QLatin1String(entry.caption);
        if (entry.submenu) {
            const MenuDesign& sub = qstrcmp(entry.submenu, "mnuPara") == 0 ? ParaMenu : FontMenu;
            QMenu* submenu = menu->addMenu(caption);
            fillMenu(submenu, sub, entries, route);
            action = submenu->menuAction();
        } else if (caption == QLatin1String("-")) {
            action = menu->addSeparator();
        } else {
            action = menu->addAction(caption);
            if (entry.shortcut)
                action->setShortcut(QKeySequence(QLatin1String(entry.shortcut)));
            if (caption.isEmpty())
                action->setVisible(false);
            const int index = entry.index;
            QObject::connect(action, &QAction::triggered, menu, [action, array, index, route] {
                if (action->isCheckable())
                    action->setChecked(true); // the mark is the command's to change
                route(array, index);
            });
        }
        action->setObjectName(entryName(design.array, entry.index));
        entries.insert(action->objectName(), action);
    }
}

} // namespace

QHash<QString, QAction*> BuildMainMenu(QMenuBar* bar, MenuRoute route)
{
    bar->setObjectName(QStringLiteral("mnuMainBar"));
    QHash<QString, QAction*> entries;
    int index = 0;
    for (const MenuDesign& design : TopMenus) {
        QMenu* menu = bar->addMenu(QLatin1String(design.caption));
        fillMenu(menu, design, entries, route);
        QAction* title = menu->menuAction();
        title->setObjectName(entryName("mnuMain", index++));
        entries.insert(title->objectName(), title);
    }
    return entries;
}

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
