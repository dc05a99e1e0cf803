#pragma once

#include "FeastFixtures.h"
#include "book/file/BookDatabase.h"
#include "feast/FeastWritings.h"
#include "feast/ui/frmFeast.h"
#include "feast/ui/frmFeastSelect.h"
#include "output/ui/ProgramPrinter.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsStore.h"
#include "support/LeftoverWindows.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace orisande::test {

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

// What a wizard test class has (it derives from this beside QObject): the
// book of FeastFixtureRows() in a folder of its own, a fresh host for each
// test, and after each test the wizard closed as the reader closes it.
//
//     void initTestCase() { PrepareTestEnvironment(); writeBook(); }
//     void init() { freshHost(Community); }
//     void cleanup() { closeWizards(); }
class WizardFixture
{
protected:
    static inline const QDate April10{2023, 4, 10};

    void writeBook()
    {
        QVERIFY(m_dir.isValid());
        m_book = m_dir.filePath(QStringLiteral("Veldrona.mdb"));
        QCOMPARE(WriteBook(m_book, FeastFixtureRows()), QString());
    }
    void freshHost(const QString& communityName)
    {
        m_host.reset();
        const QString store = m_dir.filePath(QStringLiteral("Veldrona.ini"));
        QFile::remove(store);
        m_host = std::make_unique<WizardHost>(store);
        m_dialogs = &m_host->dialogs;
        m_host->settings.CommunityName = communityName;
    }
    // Closes every wizard that is open; fails the test when a window of the
    // program is left after that (and deletes it).
    void closeWizards()
    {
        QList<QPointer<QWidget>> wizards;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmFeast*>(window) && window->isVisible())
                wizards << window;
        }
        for (const QPointer<QWidget>& wizard : wizards) {
            if (wizard)
                wizard->close();
        }
        const QStringList leftOver = DeleteLeftoverWindows();
        if (!leftOver.isEmpty())
            QFAIL(qPrintable(QStringLiteral("windows left after the wizard closed: ") +
                             leftOver.join(QStringLiteral(", "))));
    }
    // The wizard on the fixture book (or the book at path), as if on April 10.
    frmFeast* open(const QString& path = QString())
    {
        frmFeast* wizard = OpenWizardOn(path.isEmpty() ? m_book : path, April10, m_host->context());
        m_wizard = wizard;
        return wizard;
    }

    ScriptedDialogs* m_dialogs = nullptr;
    std::unique_ptr<WizardHost> m_host; // fresh for each test
    QTemporaryDir m_dir;
    QString m_book;
    QPointer<frmFeast> m_wizard;
};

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
