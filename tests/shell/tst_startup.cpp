/*
 * Starts the main window inside the test's own process and checks what start-up shows, how it ends
 * when the book can't be used, and what has been written of settings and notes. A test that needs
 * a special state calls the fixture's prepare(), changes the settings store or the book file,
 * reads the settings again if it touched them, and then calls show(); the others use start(),
 * which takes the rows and returns the window. Message boxes are collected in the fixture's
 * dialogs(), so a test checks their number before it reads the first. The fixture is torn down
 * after each data row.
 */
#include "ShellTestSupport.h"
#include "book/file/DatabaseLocator.h"
#include "book/notes/NoteBinding.h"
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "common/Titles.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "settings/LoadSaveSettings.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsStore.h"
#include "shell/StartupNotices.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmSplash.h"
#include "support/DrawnColours.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace orisande;
using orisande::test::MainWindowFixture;

class StartupTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    void cleanup() { m_fixture.tearDown(); }

    void drawsTheFirstPage_data()
    {
        QTest::addColumn<bool>("ahead"); // the book opened on a thread of its own
        QTest::newRow("opened by the load") << false;
        QTest::newRow("opened ahead") << true;
    }

    void drawsTheFirstPage()
    {
        QFETCH(bool, ahead);
        const QVector<BookRow> rows = MainWindowFixture::SimpleRows();
        m_fixture.prepare(rows);
        // Has to stand between prepare(), which sets up the book, and show(), which loads it. The
        // checks below are the same for both rows: the thread must make no visible difference.
        m_fixture.openBookAhead(ahead);
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(test::OpenWindow<frmMain>(QStringLiteral("frmMain")), window);
        QCOMPARE(window->datMain().recordSource(), QStringLiteral("tblMain"));
        QCOMPARE(window->datMain().field(QStringLiteral("ID")).toInt(), 1);
        QCOMPARE(test::txtMain(window)->text(), test::Paragraph(rows[0]));
        QCOMPARE(window->windowTitle(), QStringLiteral("Orisande - Section I  pp.3-5"));
        QCOMPARE(test::cmbGoto(window)->currentIndex(), 0);
        QVERIFY(m_fixture.dialogs().messages.isEmpty());
    }

    void fillsTheListsAndTheScrollBar()
    {
        frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows());
        QVERIFY(window);
        QCOMPARE(test::cmbGoto(window)->count(), 165);
        QCOMPARE(test::cmbGoto(window)->itemText(0), QStringLiteral("I       "));
        QCOMPARE(test::cmbGoto(window)->itemText(87), QStringLiteral("LXXXVIII"));
        QCOMPARE(test::cmbGoto(window)->itemText(164), QStringLiteral("CLXV    "));
        QCOMPARE(test::hsbMain(window)->minimum(), 1);
        QCOMPARE(test::hsbMain(window)->maximum(), 165);
        QCOMPARE(test::hsbMain(window)->singleStep(), 1);
        QCOMPARE(test::hsbMain(window)->pageStep(), 5);
    }

    // Calling prepare() with no rows leaves the book missing. The load must then give one message,
    // delete the splash window and leave no main window.
    void missingBookEndsBeforeTheWindow()
    {
        m_fixture.prepare({});
        auto* splash = new frmSplash;
        splash->show();
        // A QPointer turns null when its widget is deleted, so it can tell after show() whether
        // the splash window is gone; the plain pointer could not.
        QPointer<QWidget> watchSplash = splash;
        QVERIFY(!m_fixture.show(splash));
        QVERIFY(!watchSplash);
        QVERIFY(!test::MainWindowExists());
        const auto& messages = m_fixture.dialogs().messages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QStringLiteral("Unable to find: Veldrona.mdb\r\n\r\nPlease make "
                                                  "sure it is in the same directory as this "
                                                  "program."));
        QCOMPARE(messages[0].title, ProductTitle);
        QCOMPARE(messages[0].icon, MessageIcon::Stop);
        QCOMPARE(messages[0].buttons, MessageButtons::Ok);
        // Ending this way writes no settings.
        QVERIFY(!SettingsStore(m_fixture.settingsPath())
                     .value(QStringLiteral("NoteHeight"), QString())
                     .size());
    }

    void damagedBookShowsTheOpenErrorAndEnds()
    {
        m_fixture.prepare(MainWindowFixture::SimpleRows(3));
        const QByteArray damaged("This is not a book at all, only some words in a file.");
        {
            // The inner block closes the file, so the text has been written out before show()
            // opens the book.
            QFile file(m_fixture.bookPath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }
        QVERIFY(!m_fixture.show());
        QVERIFY(!test::MainWindowExists());
        const auto& messages = m_fixture.dialogs().messages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, MessageIcon::Stop);
        QCOMPARE(messages[0].title, ProductTitle);
        QVERIFY2(messages[0].text.contains(QStringLiteral("Veldrona.mdb")),
                 qPrintable(messages[0].text));
        // Read again from disk: the failed opening must not have repaired, emptied or replaced the
        // reader's file.
        QFile file(m_fixture.bookPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
    }

    void bookWithoutSectionsEnds()
    {
        m_fixture.prepare(MainWindowFixture::SimpleRows(1));
        // Writes a book with no rows over the one-section book. Calling prepare() with no rows
        // would not do, as that stands for a missing book, which has a different message.
        QCOMPARE(WriteBook(m_fixture.bookPath(), {}), QString());
        QVERIFY(!m_fixture.show());
        QVERIFY(!test::MainWindowExists());
        const auto& messages = m_fixture.dialogs().messages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text,
                 QStringLiteral("The book %1 holds no sections.").arg(m_fixture.bookPath()));
        QCOMPARE(messages[0].icon, MessageIcon::Stop);
    }

    void noteHeightStartsAt700()
    {
        m_fixture.prepare(MainWindowFixture::SimpleRows(5));
        m_fixture.store().setValue(QStringLiteral("NoteHeight"), QStringLiteral("900"));
        m_fixture.reloadSettings();
        // Shows that the stored 900 did arrive; without this the 700 after show() could also come
        // from a setting that was never read.
        QCOMPARE(m_fixture.settings().Settings.NoteHeight, qint16(900));
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        QCOMPARE(m_fixture.settings().Settings.NoteHeight, qint16(700));
        QCOMPARE(TwipsHeight(test::txtNote(window)), 700);
    }

    void checkMarksFollowTheSettings_data()
    {
        QTest::addColumn<int>("perPage");
        QTest::addColumn<bool>("viewNote");
        QTest::newRow("one section, pane shown") << 1 << true;
        QTest::newRow("four sections, pane hidden") << 4 << false;
        QTest::newRow("ten sections, pane shown") << 10 << true;
    }
    // The settings go into the store as text and must be read again before show(), after which the
    // check marks have to agree with them.
    void checkMarksFollowTheSettings()
    {
        QFETCH(int, perPage);
        QFETCH(bool, viewNote);
        m_fixture.prepare(MainWindowFixture::SimpleRows(20));
        m_fixture.store().setValue(QStringLiteral("ParagraphsPerPage"), QString::number(perPage));
        m_fixture.store().setValue(QStringLiteral("ViewNote"),
                                   viewNote ? QStringLiteral("True") : QStringLiteral("False"));
        m_fixture.reloadSettings();
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        // Exactly one of the ten entries may be checked: with perPage 4, mnuPara_4 is and the
        // other nine are not.
        for (int n = 1; n <= 10; ++n) {
            QCOMPARE(MenuChecked(test::menuEntry(window, QStringLiteral("mnuPara_%1").arg(n))),
                     n == perPage);
        }
        QCOMPARE(MenuChecked(test::menuEntry(window, QStringLiteral("mnuView_2"))), viewNote);
        for (int k = 0; k <= 4; ++k)
            QVERIFY(!MenuChecked(test::menuEntry(window, QStringLiteral("mnuFont_%1").arg(k))));
    }

    void givesTheBoxesTheDisplaySettings()
    {
        QVector<BookRow> rows = MainWindowFixture::SimpleRows(3);
        rows[0].note = QStringLiteral("A note in the reader's colours.");
        m_fixture.prepare(rows);
        // Here -1 stands for true, as the bold check below shows.
        m_fixture.store().setValue(QStringLiteral("FontBold"), QStringLiteral("-1"));
        m_fixture.store().setValue(QStringLiteral("FontSize"), QStringLiteral("17"));
        // The red part is the low byte of the number, so 255 is full red with no green or blue,
        // the QColor(255, 0, 0) looked for in the drawing.
        m_fixture.store().setValue(QStringLiteral("ForeColor"), QStringLiteral("255"));
        m_fixture.reloadSettings();
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        for (TextBox* box : {test::txtMain(window), test::txtNote(window)}) {
            QCOMPARE(box->font().pointSize(), 17);
            QVERIFY(box->font().bold());
            QVERIFY(!box->font().italic());
            // QFontInfo names the font that is really used; font().family() would only repeat the
            // name asked for.
            QCOMPARE(QFontInfo(box->font()).family(), QStringLiteral("Liberation Serif"));
            // Red letters (their strokes hold pixels of the full colour) on blue.
            const QImage drawn = test::Drawn(box);
            // The background covers more of the box than the letters do, so the colour drawn most
            // is the back colour. The test stores none, so this is the default blue.
            QCOMPARE(test::MostDrawnColour(drawn), QColor(0, 0, 255));
            QVERIFY(test::PixelsOf(drawn, QColor(255, 0, 0)) > 0);
        }
        // The windows' own text is 8-point MS Sans Serif, met by Liberation Sans.
        QCOMPARE(QFontInfo(test::famMove(window)->font()).family(),
                 QStringLiteral("Liberation Sans"));
        QCOMPARE(test::famMove(window)->font().pointSize(), 8);
    }

    void splashCoversTheLoad()
    {
        m_fixture.prepare(MainWindowFixture::SimpleRows(3));
        auto* splash = new frmSplash;
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QVERIFY(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(splash->lblTitle()->text(), ProductTitle);
        QCOMPARE(splash->lblTitle()->font().pointSize(), 18);
        QCOMPARE(QFontInfo(splash->lblTitle()->font()).family(), QStringLiteral("Liberation Sans"));
        const QSize screen = ScreenTwips(splash);
        const QRect twips = TwipsGeometry(splash);
        // A twip is 1/1440 inch, 15 to a pixel at 96 dots per inch: 4635 by 1815 twips are then
        // 309 by 121 pixels.
        QCOMPARE(twips.size(), QSize(4635, 1815));
        // Centred on the screen, with one twip allowed for the rounding of the halves.
        QVERIFY(qAbs(twips.left() - (screen.width() - 4635) / 2) <= 1);
        QVERIFY(qAbs(twips.top() - (screen.height() - 1815) / 2) <= 1);

        QPointer<QWidget> watchSplash = splash;
        frmMain* window = m_fixture.show(splash);
        QVERIFY(window);
        QVERIFY(!watchSplash);
    }

    void unloadWritesTheSettingsAndClosesEverything()
    {
        frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(3));
        QVERIFY(window);
        // Set up before close(), as a spy counts only the signals sent after it was made.
        QSignalSpy unloaded(window, &frmMain::unloaded);
        test::menuEntry(window, QStringLiteral("mnuHelp_2"))->trigger();
        QTRY_VERIFY(window->findChild<QWidget*>(QStringLiteral("frmAbout")));
        // The About window may be deleted or only hidden when the main window closes. The QPointer
        // lets the check below accept both without touching a deleted widget.
        QPointer<QWidget> about = window->findChild<QWidget*>(QStringLiteral("frmAbout"));
        window->close();
        QCOMPARE(unloaded.count(), 1);
        QTRY_VERIFY(!about || !about->isVisible());
        // A new store on the same path, so the values come from the settings file and not from
        // what the fixture's own store holds.
        SettingsStore written(m_fixture.settingsPath());
        QCOMPARE(written.value(QStringLiteral("NoteHeight"), QString()), QStringLiteral("700"));
        QCOMPARE(written.value(QStringLiteral("ViewNote"), QString()), QStringLiteral("True"));
        QCOMPARE(written.value(QStringLiteral("ParagraphsPerPage"), QString()),
                 QStringLiteral("1"));
        // The window need not be gone when close() returns, so this waits while events are
        // handled.
        QTRY_VERIFY(!test::MainWindowExists());
    }

    void noteBoxFollowsTheCurrentRecordAndWritesEdits()
    {
        QVector<BookRow> rows = MainWindowFixture::SimpleRows(5);
        rows[1].note = QStringLiteral("My note on II");
        frmMain* window = m_fixture.start(rows);
        QVERIFY(window);
        QCOMPARE(test::txtNote(window)->text(), QString());
        window->datMain().MoveNext();
        QCOMPARE(test::txtNote(window)->text(), QStringLiteral("My note on II"));
        // Filling the box from the record must not count as an edit; otherwise paging through the
        // book would write notes nobody changed.
        QVERIFY(!window->noteBinding().isDirty());

        QVERIFY(test::clickInto(test::txtNote(window)));
        // The click may put the caret anywhere in the text; Ctrl+End takes it to the end, so that
        // the new words follow the old.
        test::press(Qt::Key_End, Qt::ControlModifier);
        test::type(QStringLiteral(" and more"));
        test::press(Qt::Key_Return);
        test::type(QStringLiteral("x"));
        QVERIFY(window->noteBinding().isDirty());
        window->datMain().MoveNext(); // leaving II writes its note
        // Read from the book by its path, not from the box. The Return typed above is stored as CR
        // LF.
        QCOMPARE(test::StoredNote(m_fixture.bookPath(), 2).toString(),
                 QStringLiteral("My note on II and more\r\nx"));
        QCOMPARE(test::txtNote(window)->text(), QString());

        // The move leaves the focus in the note box, so the next keys go into section III's note
        // without a click.
        QCOMPARE(test::focusName(), QStringLiteral("txtNote"));
        test::type(QStringLiteral("on III"));
        window->close(); // the unload writes the pending edit
        QCOMPARE(test::StoredNote(m_fixture.bookPath(), 3).toString(), QStringLiteral("on III"));
        QVERIFY(test::StoredNote(m_fixture.bookPath(), 1).toString().isEmpty());
    }

    void settingsThatCouldNotBeReadAreNamedOnce()
    {
        m_fixture.prepare(MainWindowFixture::SimpleRows(3));
        // Neither value can be used: FontSize wants a number, and ViewNote wants True or False.
        m_fixture.store().setValue(QStringLiteral("FontSize"), QStringLiteral("large"));
        m_fixture.store().setValue(QStringLiteral("ViewNote"), QStringLiteral("Perhaps"));
        // Loads the settings and returns the names of the keys it could not use.
        // ReportSettingsProblems() then puts them all into one message, in this order.
        const QStringList bad =
            LoadSettingsReportingBadKeys(m_fixture.store(), m_fixture.settings());
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        window->ReportSettingsProblems(bad);
        const auto& messages = m_fixture.dialogs().messages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, MessageIcon::Information);
        QCOMPARE(messages[0].title, ProductTitle);
        QVERIFY2(messages[0].text.contains(QStringLiteral("FontSize, ViewNote")),
                 qPrintable(messages[0].text));
        QCOMPARE(m_fixture.settings().Settings.FontSize, qint16(12));
        QVERIFY(m_fixture.settings().Settings.ViewNote);

        m_fixture.dialogs().clear();
        window->ReportSettingsProblems({});
        QVERIFY(m_fixture.dialogs().messages.isEmpty());
    }

    // These rows test the text alone, without a window. The file's state gives the first paragraph
    // and the bad keys the next, with an empty line between them when both apply; a readable file
    // with no bad keys gives no text.
    void settingsNotice_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("bad");
        QTest::addColumn<QString>("notice");
        QTest::newRow("all well") << int(SettingsFileState::Readable) << QStringList() << QString();
        QTest::newRow("two bad keys")
            << int(SettingsFileState::Readable)
            << QStringList{QStringLiteral("FontSize"), QStringLiteral("BackColor")}
            << QStringLiteral("These settings held values that could not be used and now have "
                              "their default values: FontSize, BackColor.");
        QTest::newRow("unreadable file")
            << int(SettingsFileState::Unreadable) << QStringList()
            << QStringLiteral("Your settings file /s.ini cannot be read: the program starts with "
                              "the default settings.");
        QTest::newRow("damaged file and a bad key")
            << int(SettingsFileState::Damaged) << QStringList{QStringLiteral("NoteHeight")}
            << QStringLiteral("Your settings file /s.ini is damaged: what could not be read from "
                              "it has its default value.\r\n\r\nThese settings held values "
                              "that could not be used and now have their default values: "
                              "NoteHeight.");
    }
    void settingsNotice()
    {
        QFETCH(int, state);
        QFETCH(QStringList, bad);
        QFETCH(QString, notice);
        QCOMPARE(SettingsNotice(SettingsFileState(state), QStringLiteral("/s.ini"), bad), notice);
    }

    void settingsThatCannotBeWrittenAreReported()
    {
        frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(3));
        QVERIFY(window);
        // A folder where the settings file should be: nothing can be written there.
        QFile::remove(m_fixture.settingsPath());
        // A folder can't be made where a file stands, so the settings file had to go first.
        QVERIFY(QDir().mkpath(m_fixture.settingsPath()));
        window->close();
        const auto& messages = m_fixture.dialogs().messages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QStringLiteral("Your settings could not be saved in ") +
                                       m_fixture.settingsPath() + QLatin1Char('.'));
        QCOMPARE(messages[0].icon, MessageIcon::Exclamation);
        QDir(m_fixture.settingsPath()).removeRecursively();
    }

    void noteThatCannotBeWrittenIsReported()
    {
        frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(4));
        QVERIFY(window);
        // Shift+Tab from the find box, where the window opens, into the empty
        // note (a click would leave a blank in it).
        QTRY_COMPARE(test::focusName(), QStringLiteral("txtFind"));
        QVERIFY(test::tabTo(window, QStringLiteral("txtNote"), test::TabWay::Backward));
        test::type(QStringLiteral("kept?"));
        // Another program is writing to the book (it holds the write lock) while
        // the page changes.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(m_fixture.bookPath().toUtf8().constData(), &other), SQLITE_OK);
        // IMMEDIATE takes SQLite's write lock at once; a plain BEGIN would take none until its
        // first write, and the note could then be saved.
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        // Leaving the section has to save its note first. As that fails, the move is refused, and
        // the text isn't lost with the page.
        QVERIFY(!window->datMain().MoveNext());
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        const auto& messages = m_fixture.dialogs().messages;
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.startsWith(QStringLiteral("The note could not be saved: ")),
                 qPrintable(messages[0].text));
        // The message repeats the typed text in full, so the reader has it there as well as in the
        // box.
        QVERIFY(messages[0].text.endsWith(QStringLiteral("\r\n\r\nYour note:\r\nkept?")));
        // The note stays in the box, on its section.
        QCOMPARE(test::txtNote(window)->text(), QStringLiteral("kept?"));
        QCOMPARE(window->datMain().field(QStringLiteral("ID")).toLongLong(), 1);
        QCOMPARE(messages[0].icon, MessageIcon::Exclamation);
        QCOMPARE(messages[0].title, ProductTitle);
    }

private:
    MainWindowFixture m_fixture;
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
