#pragma once

#include "book/file/BookDatabase.h"
#include "feast/FeastWritings.h"
#include "feast/ui/frmFeast.h"
#include "feast/ui/frmFeastSelect.h"
#include "output/ui/ProgramPrinter.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace orisande::test {

// Deletes every top-level window a test left behind (the wizard, its
// selection dialog, windows they opened).
inline void DeleteTopLevelWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows << window;
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}

// What the program gives a wizard, made by a test: the settings in memory,
// a settings store in a file of the test's own, the list of the chosen
// writings, a printer and scripted dialogs.
struct WizardHost
{
    explicit WizardHost(const QString& storePath) : store(storePath) {}

    FeastWizardContext context() { return {settings, store, selection, printer, dialogs}; }

    ProgramSettings settings;
    SettingsStore store;
    FeastSelection selection;
    ProgramPrinter printer;
    ScriptedDialogs dialogs;
};

// Opens the wizard on the book at path as if on the given day.
inline frmFeast* OpenWizardOn(const QString& path, const QDate& day,
                              const FeastWizardContext& context)
{
    BookOpenResult opened = BookDatabase::open(path);
    if (!opened.database)
        return nullptr;
    auto* wizard = new frmFeast(std::move(opened.database), context, day);
    wizard->show();
    return wizard;
}

template <typename T> T* Control(QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
}

inline QPushButton* Button(QWidget* window, const QString& name)
{
    return Control<QPushButton>(window, name);
}

// A click with the mouse on the button named name, which the reader can give
// only while it is in sight and enabled. Use as QVERIFY(Click(window, name)).
[[nodiscard]] inline bool Click(QWidget* window, const QString& name)
{
    QPushButton* button = Button(window, name);
    if (!button || !button->isVisible() || !button->isEnabled()) {
        qWarning("%s cannot be clicked: %s", qPrintable(name),
                 !button                ? "there is none"
                 : !button->isVisible() ? "out of sight"
                                        : "disabled");
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Steps 1 to 3 with their Next buttons, then the theme on step 4.
inline void GoToTheme(frmFeast* wizard, const QString& theme)
{
    for (int i = 0; i < 3; ++i)
        QVERIFY(Click(wizard, QStringLiteral("cmdNext_%1").arg(i)));
    Control<QLineEdit>(wizard, QStringLiteral("txtConcept"))->setText(theme);
}

inline void PressNextOnTheme(frmFeast* wizard)
{
    QVERIFY(Click(wizard, QStringLiteral("cmdNext_3")));
}

inline QListWidget* SelectionList(frmFeast* wizard)
{
    frmFeastSelect* dialog = wizard->selectDialog();
    return dialog ? Control<QListWidget>(dialog, QStringLiteral("lstFeast")) : nullptr;
}

// Clicks the list lines (from 0) the way the reader does: each click toggles one.
inline void ClickLines(QListWidget* list, const QList<int>& rows)
{
    for (const int row : rows) {
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(item).center());
    }
}

} // namespace orisande::test
