#include "book/RecordSet.h"
#include "common/Titles.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsStore.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmMain.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace orisande;
using orisande::test::MainWindowFixture;

using Route = QPair<QString, int>;
Q_DECLARE_METATYPE(Route)

namespace {

QList<Route> routes(const QSignalSpy& spy)
{
    QList<Route> result;
    for (const QList<QVariant>& call : spy)
        result.append({call.at(0).toString(), call.at(1).toInt()});
    return result;
}

} // namespace

class MenusTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    void cleanup() { m_fixture.tearDown(); }

    void menuTree_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("visible");
        const auto entry = [](const char* name, const char* caption, const char* shortcut = "",
                              bool visible = true) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption)
                                << QString::fromLatin1(shortcut) << visible;
        };
        entry("mnuMain_0", "&File");
        entry("mnuMain_1", "&Edit");
        entry("mnuMain_2", "&View");
        entry("mnuMain_3", "&Tools");
        entry("mnuMain_4", "&BookMark");
        entry("mnuMain_5", "&Help");
        entry("mnuFile_0", "&Print", "Ctrl+P");
        entry("mnuFile_1", "-");
        entry("mnuFile_2", "&Export to Text File", "Ctrl+T");
        entry("mnuFile_3", "-");
        entry("mnuFile_4", "E&xit", "Ctrl+X");
        entry("mnuEdit_0", "&Copy", "Ctrl+C");
        entry("mnuView_0", "&This text in new window...", "Ctrl+N");
        entry("mnuView_1", "&Headers Index...", "Ctrl+H");
        entry("mnuView_2", "&Note Window");
        entry("mnuView_3", "-");
        entry("mnuView_4", "&Sections per page");
        entry("mnuView_5", "&Font Size");
        for (int n = 1; n <= 9; ++n) {
            const QByteArray name = "mnuPara_" + QByteArray::number(n);
            const QByteArray key = "Shift+F" + QByteArray::number(n);
            entry(name.constData(), QByteArray::number(n).constData(), key.constData());
        }
        entry("mnuPara_10", "10", "Shift+F11");
        entry("mnuFont_0", "&Small");
        entry("mnuFont_1", "&Medium");
        entry("mnuFont_2", "&Large");
        entry("mnuFont_3", "&Extra Large");
        entry("mnuFont_4", "&Really too large");
        entry("mnuTools_1", "&Options...", "Ctrl+O");
        entry("mnuTools_2", "-");
        entry("mnuTools_3", "&Find Your Note...", "Ctrl+Y");
        entry("mnuTools_4", "&Goto Page...", "F5");
        entry("mnuTools_5", "-");
        entry("mnuTools_6", "&Feast Preparation Wizard...");
        entry("mnuBookMark_0", "&Add Bookmark", "Ctrl+A");
        entry("mnuBookMark_1", "&Edit/Remove BookMarks");
        entry("mnuBookMark_2", "-");
        for (int p = 3; p <= 11; ++p) {
            const QByteArray name = "mnuBookMark_" + QByteArray::number(p);
            entry(name.constData(), "", "", false);
        }
        entry("mnuHelp_0", "", "", false);
        entry("mnuHelp_1", "-");
        entry("mnuHelp_2", "&About...");
    }
    void menuTree()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(bool, visible);
        frmMain* window = start();
        QAction* action = test::menuEntry(window, name);
        QVERIFY(action);
        QCOMPARE(action->objectName(), name);
        if (caption == QLatin1String("-")) {
            QVERIFY(action->isSeparator());
        } else {
            QVERIFY(!action->isSeparator());
            QCOMPARE(action->text(), caption);
        }
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        QCOMPARE(action->isVisible(), visible);
        // The entry sits in its array's menu at the place of its index.
        const QString array = name.section(QLatin1Char('_'), 0, 0);
        if (array != QLatin1String("mnuMain")) {
            auto* menu = window->findChild<QMenu*>(array);
            QVERIFY(menu);
            QVERIFY(menu->actions().contains(action));
        }
    }

    void arraysWithoutEntryZero()
    {
        frmMain* window = start();
        QVERIFY(!test::menuEntry(window, QStringLiteral("mnuTools_0")));
        QVERIFY(!test::menuEntry(window, QStringLiteral("mnuPara_0")));
        QVERIFY(!test::menuEntry(window, QStringLiteral("mnuPara_11")));
    }

    void shortcutsReachTheirHandlers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<Route>>("expected");
        const int shift = int(Qt::ShiftModifier);
        const int ctrl = int(Qt::ControlModifier);
        for (int n = 1; n <= 9; ++n) {
            QTest::addRow("Shift+F%d chooses %d", n, n)
                << int(Qt::Key_F1) + n - 1 << shift << QList<Route>{{"mnuPara", n}};
        }
        QTest::newRow("Shift+F10 chooses nothing") << int(Qt::Key_F10) << shift << QList<Route>{};
        QTest::newRow("Shift+F11 chooses 10")
            << int(Qt::Key_F11) << shift << QList<Route>{{"mnuPara", 10}};
        QTest::newRow("Ctrl+P prints") << int(Qt::Key_P) << ctrl << QList<Route>{{"mnuFile", 0}};
        QTest::newRow("Ctrl+T exports") << int(Qt::Key_T) << ctrl << QList<Route>{{"mnuFile", 2}};
        QTest::newRow("Ctrl+N text window")
            << int(Qt::Key_N) << ctrl << QList<Route>{{"mnuView", 0}};
        QTest::newRow("Ctrl+H headers") << int(Qt::Key_H) << ctrl << QList<Route>{{"mnuView", 1}};
        QTest::newRow("Ctrl+O options") << int(Qt::Key_O) << ctrl << QList<Route>{{"mnuTools", 1}};
        QTest::newRow("Ctrl+Y note search with the pane shown")
            << int(Qt::Key_Y) << ctrl << QList<Route>{{"mnuTools", 3}};
        QTest::newRow("F5 go to page")
            << int(Qt::Key_F5) << int(Qt::NoModifier) << QList<Route>{{"mnuTools", 4}};
        QTest::newRow("Ctrl+A add bookmark")
            << int(Qt::Key_A) << ctrl << QList<Route>{{"mnuBookMark", 0}};
        QTest::newRow("Ctrl+C copy") << int(Qt::Key_C) << ctrl << QList<Route>{{"mnuEdit", 0}};
    }
    void shortcutsReachTheirHandlers()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<Route>, expected);
        frmMain* window = start();
        QSignalSpy routed(window, &frmMain::commandRouted);
        test::txtMain(window)->setFocus();
        QTest::keyClick(test::txtMain(window), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(routes(routed), expected);
    }

    void ctrlYShowsThePaneFirst()
    {
        m_fixture.prepare(MainWindowFixture::SimpleRows(5));
        m_fixture.settings().Settings.ViewNote = false;
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        QSignalSpy routed(window, &frmMain::commandRouted);
        QTest::keyClick(test::txtMain(window), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(routes(routed), (QList<Route>{{"mnuTools", 3}, {"mnuView", 2}}));
    }

    void f5OpensGotoPageFromAnywhere_data()
    {
        QTest::addColumn<QString>("control");
        for (const char* name : {"txtMain", "txtNote", "txtFind", "cmbGoto", "hsbMain",
                                 "cmdQuery_0", "cmdFind_2", "cmdGoTo"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void f5OpensGotoPageFromAnywhere()
    {
        QFETCH(QString, control);
        frmMain* window = start();
        auto* target = window->findChild<QWidget*>(control);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F5);
        QTRY_VERIFY(window->findChild<QDialog*>(QStringLiteral("frmGoto")));
        QVERIFY(window->findChild<QDialog*>(QStringLiteral("frmGoto"))->isVisible());
    }

    void editingKeysActInTheNoteAndFindBoxes_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("note box") << QStringLiteral("txtNote");
        QTest::newRow("find box") << QStringLiteral("txtFind");
    }
    void editingKeysActInTheNoteAndFindBoxes()
    {
        QFETCH(QString, control);
        frmMain* window = start();
        auto* box = window->findChild<QWidget*>(control);
        QVERIFY(box);
        const auto textOf = [box] {
            if (auto* note = qobject_cast<TextBox*>(box))
                return note->text();
            return qobject_cast<QLineEdit*>(box)->text();
        };
        QSignalSpy routed(window, &frmMain::commandRouted);
        QSignalSpy unloaded(window, &frmMain::unloaded);
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("grace and mercy"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // select all
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier); // copy
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("grace and mercy"));
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier); // cut, not Exit
        QCOMPARE(textOf(), QString());
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); // paste
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(textOf(), QStringLiteral("grace and mercygrace and mercy"));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); // undo
        QCOMPARE(textOf(), QStringLiteral("grace and mercy"));
        QCOMPARE(routes(routed), QList<Route>{});
        QCOMPARE(unloaded.count(), 0);
        QVERIFY(window->isVisible());

        // The menu's own keys still act from there.
        QTest::keyClick(box, Qt::Key_F11, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(routes(routed), (QList<Route>{{"mnuPara", 10}, {"mnuTools", 3}}));
    }

    void menuTitlesKeepTheirAccessKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");        // opened, or empty
        QTest::addColumn<QList<Route>>("routed"); // buttons pressed
        QTest::newRow("Alt+F opens File, not First")
            << int(Qt::Key_F) << QStringLiteral("mnuFile") << QList<Route>{};
        QTest::newRow("Alt+H opens Help, not Headers")
            << int(Qt::Key_H) << QStringLiteral("mnuHelp") << QList<Route>{};
        QTest::newRow("Alt+N presses Next")
            << int(Qt::Key_N) << QString() << QList<Route>{{"cmdFind", 0}};
        QTest::newRow("Alt+U presses UnQuery")
            << int(Qt::Key_U) << QString() << QList<Route>{{"cmdQuery", 1}};
    }
    void menuTitlesKeepTheirAccessKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, menu);
        QFETCH(QList<Route>, routed);
        frmMain* window = start();
        QSignalSpy spy(window, &frmMain::commandRouted);
        test::txtMain(window)->setFocus();
        QTest::keyClick(test::txtMain(window), Qt::Key(key), Qt::AltModifier);
        if (!menu.isEmpty()) {
            auto* popup = window->findChild<QMenu*>(menu);
            QTRY_VERIFY(popup->isVisible());
            popup->close();
        }
        QTRY_COMPARE(routes(spy), routed); // an access key presses its button after a moment
        // The buttons keep their captions with the marked letter.
        QCOMPARE(test::cmdFind(window, 2)->text(), QStringLiteral("&First"));
        QCOMPARE(test::cmdGoTo(window)->text(), QStringLiteral("&Headers"));
    }

    void copyNeedsTwoCharacters_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("copied"); // empty: refused
        QTest::newRow("nothing selected") << 0 << 0 << QString();
        QTest::newRow("one character") << 3 << 1 << QString();
        QTest::newRow("two characters") << 3 << 2 << QStringLiteral("Se");
        QTest::newRow("across the line breaks") << 0 << 0 << QStringLiteral("\r\n\r\nII. ");
    }
    void copyNeedsTwoCharacters()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, copied);
        m_fixture.prepare(MainWindowFixture::SimpleRows(5));
        m_fixture.settings().Settings.ParagraphsPerPage = 2;
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        TextBox* page = test::txtMain(window);
        if (length == 0 && !copied.isEmpty()) {
            start = int(page->text().indexOf(QStringLiteral("\r\n\r\nII.")));
            length = int(copied.size());
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        page->setFocus();
        page->setSelStart(start);
        page->setSelLength(length);
        QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
        const auto& messages = m_fixture.dialogs().messages;
        if (copied.isEmpty()) {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages[0].text, QStringLiteral("Please highlight some text first"));
            QCOMPARE(messages[0].title, ProductTitle);
            QCOMPARE(messages[0].icon, MessageIcon::Information);
            QCOMPARE(messages[0].buttons, MessageButtons::Ok);
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        } else {
            QVERIFY(messages.isEmpty());
            QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        }
    }

    void exitSavesTheSettingsAndEnds()
    {
        frmMain* window = start();
        QSignalSpy unloaded(window, &frmMain::unloaded);
        m_fixture.settings().Settings.FontSize = 24;
        QTest::keyClick(test::txtMain(window), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(unloaded.count(), 1);
        QTRY_VERIFY(!test::MainWindowExists());
        QCOMPARE(SettingsStore(m_fixture.settingsPath()).value(QStringLiteral("FontSize"), {}),
                 QStringLiteral("24"));
    }

    void bookmarkEntriesFollowTheTable()
    {
        frmMain* window = start();
        m_fixture.settings().BookMarkText[0] = QStringLiteral("Light & unity");
        m_fixture.settings().BookMarkSection[0] = QStringLiteral("XII");
        m_fixture.settings().BookMarkID[0] = QStringLiteral("12");
        m_fixture.settings().BookMarkText[1] = QStringLiteral("Mercy");
        m_fixture.settings().BookMarkSection[1] = QStringLiteral("IV");
        m_fixture.settings().BookMarkID[1] = QStringLiteral(" 4 ");
        window->CreateMenu();
        QAction* first = test::menuEntry(window, QStringLiteral("mnuBookMark_3"));
        QAction* second = test::menuEntry(window, QStringLiteral("mnuBookMark_4"));
        QVERIFY(first->isVisible());
        QCOMPARE(first->text(), QStringLiteral("XII Light && unity"));
        QCOMPARE(second->text(), QStringLiteral("IV Mercy"));
        for (int p = 5; p <= 11; ++p) {
            QAction* entry = test::menuEntry(window, QStringLiteral("mnuBookMark_%1").arg(p));
            QVERIFY(!entry->isVisible());
            QVERIFY(entry->text().isEmpty());
        }

        second->trigger();
        QCOMPARE(window->datMain().field(QStringLiteral("ID")).toInt(), 4);
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("Orisande - Section IV  ")));
        first->trigger();
        QCOMPARE(window->datMain().field(QStringLiteral("ID")).toInt(), 12);

        // Removing a bookmark hides its entry again.
        m_fixture.settings().BookMarkText[0].clear();
        m_fixture.settings().BookMarkText[1].clear();
        window->CreateMenu();
        QVERIFY(!first->isVisible());
        QVERIFY(first->text().isEmpty());
    }

    void bookmarkEntriesCountOnlyLongerDescriptions()
    {
        frmMain* window = start();
        // Slots 0 and 2 are described, slot 1 is free: two described slots
        // show the positions 3 to 5, and the free one stays out of sight.
        m_fixture.settings().BookMarkText[0] = QStringLiteral("first");
        m_fixture.settings().BookMarkSection[0] = QStringLiteral("I");
        m_fixture.settings().BookMarkID[0] = QStringLiteral("1");
        m_fixture.settings().BookMarkText[2] = QStringLiteral("third");
        m_fixture.settings().BookMarkSection[2] = QStringLiteral("III");
        m_fixture.settings().BookMarkID[2] = QStringLiteral("3");
        window->CreateMenu();
        QVERIFY(test::menuEntry(window, QStringLiteral("mnuBookMark_3"))->isVisible());
        QVERIFY(!test::menuEntry(window, QStringLiteral("mnuBookMark_4"))->isVisible());
        QCOMPARE(test::menuEntry(window, QStringLiteral("mnuBookMark_5"))->text(),
                 QStringLiteral("III third"));
        QVERIFY(test::menuEntry(window, QStringLiteral("mnuBookMark_5"))->isVisible());
    }

    void bookmarkWithoutIdentifierDoesNothing()
    {
        frmMain* window = start();
        window->datMain().FindFirst(QStringLiteral("ID = 3"));
        QSignalSpy pages(window, &frmMain::pageShown);
        m_fixture.settings().BookMarkText[0] = QStringLiteral("no number");
        m_fixture.settings().BookMarkID[0] = QString();
        window->CreateMenu();
        test::menuEntry(window, QStringLiteral("mnuBookMark_3"))->trigger();
        m_fixture.settings().BookMarkID[0] = QStringLiteral("3 OR 1 = 1");
        test::menuEntry(window, QStringLiteral("mnuBookMark_3"))->trigger();
        QCOMPARE(pages.count(), 0);
        QCOMPARE(window->datMain().field(QStringLiteral("ID")).toInt(), 3);
        QVERIFY(m_fixture.dialogs().messages.isEmpty());
    }

    void aboutBoxClosesWhenTheMainWindowIsActivated()
    {
        frmMain* window = start();
        test::menuEntry(window, QStringLiteral("mnuHelp_2"))->trigger();
        QPointer<frmAbout> about = window->findChild<frmAbout*>();
        QVERIFY(about);
        QVERIFY(test::WaitForActiveWindow(about));
        QCOMPARE(about->windowTitle(), QStringLiteral("About..."));
        QCOMPARE(about->lblTitle()->text(), QStringLiteral("Orisande: Study Tool"));
        QCOMPARE(about->lblTitle()->font().pointSizeF(), 15.75);
        QVERIFY(!about->lblTitle()->font().bold());
        QCOMPARE(QFontInfo(about->lblTitle()->font()).family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(about->cmdClose()->text(), QStringLiteral("&Close"));
        const QSize screen = ScreenTwips(about);
        QVERIFY(qAbs(TwipsLeft(about) - (screen.width() - TwipsWidth(about)) / 2) <= 1);
        QVERIFY(!about->isModal());

        window->activateWindow();
        QTRY_VERIFY(!about);

        test::menuEntry(window, QStringLiteral("mnuHelp_2"))->trigger();
        QPointer<frmAbout> again = window->findChild<frmAbout*>();
        QVERIFY(again);
        QVERIFY(test::WaitForActiveWindow(again));
        QVERIFY(again->isVisible());
    }

    void aboutBoxClosesOnEscAndOnClose()
    {
        frmMain* window = start();
        window->mnuHelp_Click(2);
        QPointer<frmAbout> about = window->findChild<frmAbout*>();
        QVERIFY(test::WaitForActiveWindow(about));
        QTest::keyClick(about, Qt::Key_Escape);
        QTRY_VERIFY(!about);

        window->mnuHelp_Click(2);
        about = window->findChild<frmAbout*>();
        QVERIFY(test::WaitForActiveWindow(about));
        QTest::mouseClick(about->cmdClose(), Qt::LeftButton);
        QTRY_VERIFY(!about);
    }

    void aboutBoxStaysOverAModalWait()
    {
        frmMain* window = start();
        window->mnuHelp_Click(2);
        QPointer<frmAbout> about = window->findChild<frmAbout*>();
        QVERIFY(test::WaitForActiveWindow(about));
        // A message box of the program is modal: it is no other window.
        QDialog modal(about);
        modal.setObjectName(QStringLiteral("modalWait"));
        modal.setModal(true);
        modal.show();
        QVERIFY(test::WaitForActiveWindow(&modal));
        modal.close();
        about->activateWindow(); // where a desktop gives the activation back
        QVERIFY(test::WaitForActiveWindow(about));
        QVERIFY(about);
        QVERIFY(about->isVisible());
    }

private:
    frmMain* start()
    {
        frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(20));
        if (!window)
            qFatal("the main window did not start");
        return window;
    }

    MainWindowFixture m_fixture;
};

QTEST_MAIN(MenusTest)
#include "tst_menus.moc"
