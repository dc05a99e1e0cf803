// The main window against another program on the same book: a row that
// cannot be read, a note that cannot be saved, a stored note changed meanwhile.
// The other program is a process of its own holding the book through the
// sqlite3 C API.
#include "book/file/BookDatabase.h"
#include "book/notes/BackupFiles.h"
#include "book/notes/BackupRecords.h"
#include "book/notes/BookBackup.h"
#include "book/notes/NoteBinding.h"
#include "book/notes/UnsavedNotes.h"
#include "book/records/RecordSet.h"
#include "common/Titles.h"
#include "common/ui/QtDialogs.h"
#include "common/ui/TextBox.h"
#include "navigation/ui/NavigatorBar.h"
#include "support/FileContents.h"
#include "support/FocusKeys.h"
#include "support/LockingProgram.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/StoredNote.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace orisande;
using namespace orisande::test;

namespace {

// The first two sections get different notes, so a note saved to or shown for the wrong section
// can be recognised by its text. The other four rows are left as the fixture makes them.
QVector<BookRow> NotedRows()
{
    QVector<BookRow> rows = MainWindowFixture::SimpleRows(6);
    rows[0].note = QStringLiteral("first");
    rows[1].note = QStringLiteral("second");
    return rows;
}

// The record the window stands on, read from its record set. Comparing it before and after a move
// tells whether the move was carried out or held back.
qint64 currentId(frmMain* window)
{
    return window->datMain().field(QStringLiteral("ID")).toLongLong();
}

} // namespace

// Each test changes a note or tries to leave a section while something stands in the way, then
// compares four places: the note box, the record, the stored note and the files written beside the
// book. The stored note is read from the book file by StoredNote(), not from the window.
class NoteSafetyTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();
    void cleanup() { m_fixture.tearDown(); }

    void aBookInUseKeepsThePageAndTheNote();
    void aNoteThatCannotBeSavedStaysInTheBox();
    void aLongNoteIsQuotedByItsFirstCharacters();
    void whereTheCopyGoes_data();
    void whereTheCopyGoes();
    void aNoteChangedByAnotherProgramIsNotOverwritten_data();
    void aNoteChangedByAnotherProgramIsNotOverwritten();
    void theQuestionIsAMessageBoxOfItsOwn_data();
    void theQuestionIsAMessageBoxOfItsOwn();
    void theDaysFirstNoteIsBackedUp();
    void aFailedBackupIsReportedOnce();

private:
    // Clicks into the note box, selects its text and types over it, with real keys.
    void typeNote(const QString& text);
    void pressNext();
    // Names only, without the folder; the list is empty when the folder does not exist, so the
    // tests can use it to show that no copy was written.
    QStringList unsavedNoteFiles() const;

    MainWindowFixture m_fixture;
    // Set anew by init() for each row; the helpers below rely on it and do not check it.
    frmMain* m_window = nullptr;
};

void NoteSafetyTest::init()
{
    m_window = m_fixture.start(NotedRows());
    // Should this fail, Qt Test skips the test function for the row, so the tests may use the
    // window without asking again.
    QVERIFY(m_window);
}

void NoteSafetyTest::typeNote(const QString& text)
{
    // A scrolling text widget receives its mouse events on the viewport, so the click has to go
    // there to place the focus as a real one does.
    QTest::mouseClick(test::txtNote(m_window)->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), test::txtNote(m_window));
    // Selecting everything first makes the typed text replace the old note. Without it the text
    // would be put into the middle of what is there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void NoteSafetyTest::pressNext()
{
    // Moving on is what makes the window save an edited note, so this one click stands for both
    // the save and the move.
    QTest::mouseClick(test::navigator(m_window)->button(NavigatorMove::Next), Qt::LeftButton);
}

QStringList NoteSafetyTest::unsavedNoteFiles() const
{
    return QDir(m_fixture.folders().userDataFolder + QStringLiteral("/unsaved-notes"))
        .entryList(QDir::Files);
}

// When the next section cannot be read, the window has to stay whole on the old one. The danger is
// a half finished move, with the new section's identity bound to the old section's note box.
void NoteSafetyTest::aBookInUseKeepsThePageAndTheNote()
{
    const QString caption = m_window->windowTitle();
    const QString page = test::txtMain(m_window)->text();
    QCOMPARE(test::txtNote(m_window)->text(), QStringLiteral("first"));
    // The hourglass shows from the wait for the book until the program is idle again.
    bool busyDuringTheMessage = false;
    // Called while the message is being asked for, inside pressNext(). That is the moment to look
    // at the cursor, because by the time the click returns the wait may be over.
    m_fixture.dialogs().onMessage = [&](const MessageCall&) {
        busyDuringTheMessage = QGuiApplication::overrideCursor() &&
                               QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    {
        // The inner block limits how long the other process holds the book. It is checked to hold
        // the lock before the click and to have let go before anything else is compared.
        LockingProgram other(m_fixture.bookPath());
        QVERIFY2(other.isLocked(), qPrintable(other.describe()));
        pressNext();
        QVERIFY(other.release());
    }
    QVERIFY(busyDuringTheMessage);
    // The cursor is restored once the event loop is idle again, so this waits for it.
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    const auto& messages = m_fixture.dialogs().messages;
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("The book \"%1\" is in use by another program and "
                                              "cannot be read. Close that program and try again.")
                                   .arg(m_fixture.bookPath()));
    QCOMPARE(messages[0].icon, MessageIcon::Exclamation);
    // Nothing of section II was shown: the window still shows section I.
    QCOMPARE(m_window->windowTitle(), caption);
    QCOMPARE(test::txtMain(m_window)->text(), page);
    QCOMPARE(test::txtNote(m_window)->text(), QStringLiteral("first"));
    QCOMPARE(currentId(m_window), 1);
    // The binding decides which section a typed note is saved to. It must still say 1, or the edit
    // below would land on section II.
    QCOMPARE(m_window->noteBinding().boundId(), 1);

    // What the reader types now is section I's, and section II keeps its note.
    typeNote(QStringLiteral("first, edited"));
    // With the book free again the same click both saves and moves, which shows that the refused
    // attempt left nothing blocked.
    pressNext();
    QCOMPARE(currentId(m_window), 2);
    QCOMPARE(test::txtNote(m_window)->text(), QStringLiteral("second"));
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(QStringLiteral("first, edited")));
    QCOMPARE(StoredNote(m_fixture.bookPath(), 2), QVariant(QStringLiteral("second")));
}

// A failed save must lose nothing: the text stays in the box, the move is held back, and a copy
// goes to a file. After the lock is gone the ordinary way has to work again without further help.
void NoteSafetyTest::aNoteThatCannotBeSavedStaysInTheBox()
{
    const QString caption = m_window->windowTitle();
    // The text holds an accented letter, a dash and the euro sign, which take two, three and three
    // bytes in UTF-8. A copy written in another encoding would differ from toUtf8() below.
    const QString note = QString::fromUtf8("kept, caf\xc3\xa9 \xe2\x80\x94 \xe2\x82\xac");
    typeNote(QStringLiteral("kept"));
    // mid(4) is what follows "kept". These characters are sent as key events that carry their
    // text, because the dash and the euro sign lie outside Latin-1 and have no plain key code for
    // keyClicks().
    for (const QChar ch : note.mid(4))
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
    QCOMPARE(test::txtNote(m_window)->text(), note);
    {
        LockingProgram other(m_fixture.bookPath());
        QVERIFY2(other.isLocked(), qPrintable(other.describe()));
        pressNext();
        // The second attempt fails on the same note, so it brings a second message but must not
        // leave a second file.
        pressNext(); // trying again while it is still in use
        QVERIFY(other.release());
    }
    // The reader stays on section I with the note in the box, still to be saved.
    QCOMPARE(currentId(m_window), 1);
    QCOMPARE(m_window->windowTitle(), caption);
    QCOMPARE(test::txtNote(m_window)->text(), note);
    // Still marked as changed, which is what makes the next move try to save it again.
    QVERIFY(m_window->noteBinding().isDirty());
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(QStringLiteral("first")));

    // A copy is in a UTF-8 file named after the section and the time, once.
    const QStringList files = unsavedNoteFiles();
    QCOMPARE(files.size(), 1);
    // The name starts with the ID of the section, here 1, so a reader can tell which note the file
    // belongs to.
    QVERIFY2(files[0].startsWith(QStringLiteral("1-")) && files[0].endsWith(QStringLiteral(".txt")),
             qPrintable(files[0]));
    const QString copy =
        m_fixture.folders().userDataFolder + QStringLiteral("/unsaved-notes/") + files[0];
    QCOMPARE(ReadFileBytes(copy), note.toUtf8());
    // Octal modes: the file can be read and written by its owner alone, and the folder that holds
    // it can be entered by its owner alone.
    QCOMPARE(FileMode(copy), 0600);
    QCOMPARE(FileMode(QFileInfo(copy).absolutePath()), 0700);

    const auto& messages = m_fixture.dialogs().messages;
    QCOMPARE(messages.size(), 2);
    // The three values are given to one arg() call, which replaces them in a single pass. With
    // chained calls, a "%2" inside the path or the note would be taken for a place to fill.
    const QString expected =
        QStringLiteral("The note could not be saved: the book \"%1\" is in use by another "
                       "program.\r\n\r\nYour note stays in the note box; the page moves on once "
                       "it is saved (or once you undo your change). A copy of your note is in "
                       "the file \"%2\".\r\n\r\nYour note:\r\n%3")
            .arg(m_fixture.bookPath(), copy, note);
    QCOMPARE(messages[0].text, expected);
    QCOMPARE(messages[1].text, expected);
    QCOMPARE(messages[0].icon, MessageIcon::Exclamation);
    QCOMPARE(messages[0].title, ProductTitle);

    // Free again: the next move saves it and goes on.
    pressNext();
    QCOMPARE(currentId(m_window), 2);
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(note));
    // The reference shows the live list, so a count that is still 2 means that the successful save
    // gave no message.
    QCOMPARE(messages.size(), 2);
}

// A message box can show only so much, so a long note is cut there, while the file and the note
// box must hold it in full.
void NoteSafetyTest::aLongNoteIsQuotedByItsFirstCharacters()
{
    QString note;
    // Whole lines are added until the text reaches 102400 characters, so it ends at or just past
    // that size and closes with a line break.
    for (int i = 0; note.size() < 100 * 1024; ++i)
        note += QStringLiteral("line %1 of a long note\r\n").arg(i);
    // Pasted as one step, since typing a hundred thousand characters key by key would take far
    // longer.
    QGuiApplication::clipboard()->setText(note);
    QTest::mouseClick(test::txtNote(m_window)->viewport(), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(test::txtNote(m_window)->text(), note);
    {
        LockingProgram other(m_fixture.bookPath());
        QVERIFY2(other.isLocked(), qPrintable(other.describe()));
        pressNext();
        QVERIFY(other.release());
    }
    const auto& messages = m_fixture.dialogs().messages;
    QCOMPARE(messages.size(), 1);
    // The quotation ends after 200 characters with an ellipsis, U+2026, as the sign that more
    // follows. The limit of 1000 below covers the path and the fixed wording around it.
    QVERIFY2(messages[0].text.endsWith(QStringLiteral("\r\n\r\nYour note:\r\n") + note.left(200) +
                                       QChar(0x2026)),
             qPrintable(messages[0].text.right(300)));
    QVERIFY(messages[0].text.size() < 1000);
    const QStringList files = unsavedNoteFiles();
    QCOMPARE(files.size(), 1);
    QCOMPARE(ReadFileBytes(m_fixture.folders().userDataFolder + QStringLiteral("/unsaved-notes/") +
                           files[0]),
             note.toUtf8());
    QCOMPARE(test::txtNote(m_window)->text(), note);
}

// The copy has a fixed order of places: the user's data folder, then the temporary folder, then an
// offer of the clipboard. The first is blocked in all rows, and an answer of -1 means that no
// offer is expected.
void NoteSafetyTest::whereTheCopyGoes_data()
{
    QTest::addColumn<bool>("temporaryBlocked"); // the temporary folder is in the way too
    QTest::addColumn<int>("answer");            // to the offer of the clipboard
    QTest::newRow("to the temporary folder") << false << -1;
    QTest::newRow("nowhere, copied to the clipboard") << true << 0;
    QTest::newRow("nowhere, not copied") << true << 1;
}

void NoteSafetyTest::whereTheCopyGoes()
{
    QFETCH(bool, temporaryBlocked);
    QFETCH(int, answer);
    // Where the folder of unsaved notes would go lies a file.
    QVERIFY(WriteFileBytes(m_fixture.folders().userDataFolder + QStringLiteral("/unsaved-notes"),
                           "in the way"));
    // A plain file under the folder's name keeps a folder of that name from being made, which
    // blocks this place without touching any permissions.
    if (temporaryBlocked)
        QVERIFY(WriteFileBytes(TemporaryUnsavedNotesFolder(), "in the way"));
    // A failed check returns early from the test, and the guard still removes the blocking file,
    // which lies outside the fixture's own folders and would disturb later rows.
    const auto unblock = qScopeGuard([] { QFile::remove(TemporaryUnsavedNotesFolder()); });
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Queued before the click, because the question is put and answered while pressNext() is still
    // running.
    if (answer >= 0)
        m_fixture.dialogs().choiceAnswers.enqueue(answer);
    typeNote(QStringLiteral("nowhere to go"));
    {
        LockingProgram other(m_fixture.bookPath());
        QVERIFY2(other.isLocked(), qPrintable(other.describe()));
        pressNext();
        QVERIFY(other.release());
    }
    QCOMPARE(test::txtNote(m_window)->text(), QStringLiteral("nowhere to go"));
    QCOMPARE(currentId(m_window), 1);
    const auto& messages = m_fixture.dialogs().messages;
    const auto& choices = m_fixture.dialogs().choices;
    // A copy in the temporary folder is as good as one in the usual place, so the reader gets a
    // plain message with its path and is asked nothing. Both modes are as strict here too.
    if (!temporaryBlocked) {
        const QStringList files = QDir(TemporaryUnsavedNotesFolder()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString copy = QDir(TemporaryUnsavedNotesFolder()).filePath(files[0]);
        QCOMPARE(ReadFileBytes(copy), QByteArray("nowhere to go"));
        QCOMPARE(FileMode(copy), 0600);
        QCOMPARE(FileMode(TemporaryUnsavedNotesFolder()), 0700);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.contains(
                     QStringLiteral("A copy of your note is in the file \"%1\".").arg(copy)),
                 qPrintable(messages[0].text));
        QVERIFY(choices.isEmpty());
        return;
    }
    // With no file written, the choice box takes the place of the message; the reader must not get
    // both.
    QVERIFY(messages.isEmpty());
    QCOMPARE(choices.size(), 1);
    QVERIFY2(choices[0].text.contains(
                 QStringLiteral("A copy of your note could not be written to a file either: ")),
             qPrintable(choices[0].text));
    QVERIFY(choices[0].text.contains(QStringLiteral("You can copy the note to the clipboard")));
    // The text must not promise a file that does not exist.
    QVERIFY(!choices[0].text.contains(QStringLiteral("A copy of your note is in")));
    QCOMPARE(choices[0].buttons,
             QStringList({QStringLiteral("&Copy Note to Clipboard"), QStringLiteral("OK")}));
    QCOMPARE(choices[0].icon, MessageIcon::Exclamation);
    // Button 0 copies the note. Button 1 leaves the clipboard alone, so it still holds the
    // "before" from the start of the test.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             answer == 0 ? QStringLiteral("nowhere to go") : QStringLiteral("before"));
}

// "Keep both" puts the reader's text first, then an empty line, then the stored one. Closing the
// box gives the same result, since that is the answer in which neither text is lost.
void NoteSafetyTest::aNoteChangedByAnotherProgramIsNotOverwritten_data()
{
    QTest::addColumn<int>("answer"); // the button pressed; -1: the box closed
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("mineKept"); // the reader's text kept in a file, to offer back
    QTest::newRow("keep mine") << 0 << QStringLiteral("mine") << false;
    // The one answer that drops the reader's text from the book, so it is also the one after which
    // a copy has to lie in a file.
    QTest::newRow("keep the stored note") << 1 << QStringLiteral("theirs") << true;
    QTest::newRow("keep both") << 2 << QStringLiteral("mine\r\n\r\ntheirs") << false;
    QTest::newRow("closed: both kept") << -1 << QStringLiteral("mine\r\n\r\ntheirs") << false;
}

// The conflict needs this order: the window has read "first", the reader types "mine", and then
// the other program stores "theirs". The save finds a note that is neither the one it read nor its
// own.
void NoteSafetyTest::aNoteChangedByAnotherProgramIsNotOverwritten()
{
    QFETCH(int, answer);
    QFETCH(QString, stored);
    QFETCH(bool, mineKept);
    typeNote(QStringLiteral("mine"));
    {
        LockingProgram other(m_fixture.bookPath(),
                             QStringLiteral("UPDATE tblMain SET note = 'theirs' WHERE ID = 1"));
        QVERIFY2(other.isLocked(), qPrintable(other.describe()));
        // The update has to be in the book before the window tries to save, so it is released with
        // true; the lock is gone as well, and the question is about the changed text alone.
        QVERIFY(other.release(true));
    }
    if (answer >= 0)
        m_fixture.dialogs().choiceAnswers.enqueue(answer);
    pressNext();

    const auto& choices = m_fixture.dialogs().choices;
    QCOMPARE(choices.size(), 1);
    QCOMPARE(choices[0].text,
             QStringLiteral("The note on section I was changed by another program while you were "
                            "editing it.\r\n\r\nYour note:\r\nmine\r\n\r\nThe note now in the "
                            "book:\r\ntheirs\r\n\r\nWhich do you want to keep?"));
    QCOMPARE(choices[0].buttons,
             QStringList({QStringLiteral("Keep &mine"), QStringLiteral("Keep the &stored note"),
                          QStringLiteral("Keep &both")}));
    QCOMPARE(choices[0].icon, MessageIcon::Question);
    // Index 2 is "Keep &both", so Esc or closing the box chooses it.
    QCOMPARE(choices[0].escapeIndex, 2);
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(stored));
    // Unlike a book in use, a conflict is settled by the answer, so the move goes on to section II
    // in each of the cases.
    QCOMPARE(currentId(m_window), 2);
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
    m_window->datMain().MovePrevious();
    QCOMPARE(test::txtNote(m_window)->text(), stored);
    const QStringList files = unsavedNoteFiles();
    QCOMPARE(files.size(), mineKept ? 1 : 0);
    if (mineKept)
        QCOMPARE(ReadFileBytes(m_fixture.folders().userDataFolder +
                               QStringLiteral("/unsaved-notes/") + files[0]),
                 QByteArray("mine"));
}

// A value that matches no key name is taken as a button caption and clicked. Enter has to keep
// both notes, so a hasty key press loses neither.
void NoteSafetyTest::theQuestionIsAMessageBoxOfItsOwn_data()
{
    QTest::addColumn<QString>("press"); // a button's caption, or a key
    QTest::addColumn<QString>("stored");
    QTest::newRow("Keep mine clicked") << QStringLiteral("Keep &mine") << QStringLiteral("mine");
    QTest::newRow("Alt+S") << QStringLiteral("Alt+S") << QStringLiteral("theirs");
    QTest::newRow("Escape keeps both")
        << QStringLiteral("Escape") << QStringLiteral("mine\r\n\r\ntheirs");
    QTest::newRow("Enter keeps both")
        << QStringLiteral("Enter") << QStringLiteral("mine\r\n\r\ntheirs");
}

// The same conflict as above, but answered in a real message box, so that the buttons, the access
// key, Esc and the default button are tried as a reader meets them.
void NoteSafetyTest::theQuestionIsAMessageBoxOfItsOwn()
{
    QFETCH(QString, press);
    QFETCH(QString, stored);
    QtDialogs qtDialogs;
    // Questions now go on to the real dialogs and are no longer answered from the script. The
    // object is local to this test, so the pointer is set back to null after the click.
    m_fixture.dialogs().handOver = &qtDialogs;
    typeNote(QStringLiteral("mine"));
    {
        LockingProgram other(m_fixture.bookPath(),
                             QStringLiteral("UPDATE tblMain SET note = 'theirs' WHERE ID = 1"));
        QVERIFY2(other.isLocked(), qPrintable(other.describe()));
        QVERIFY(other.release(true));
    }
    QStringList captions;
    // Should the key or click not answer it, the box is closed after a while
    // and the test fails, rather than waiting for ever.
    bool rescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    // The timer fires inside the event loop of the open box, since pressNext() does not return
    // while the box waits. 15 seconds leave time for the ordinary answer to come first.
    connect(&rescue, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            rescued = true;
            box->done(0);
        }
    });
    rescue.start(15000);
    // Scheduled before the click because the click blocks until the box is answered. The function
    // runs in the box's own event loop and finds it there as the active modal widget.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Its access keys act once it is the active window, as for a reader.
        QTRY_COMPARE(QApplication::activeWindow(), box);
        for (QAbstractButton* button : box->buttons())
            captions << button->text();
        // The helper is called by its full name because the local variable "press" hides it.
        if (press == QLatin1String("Escape"))
            orisande::test::press(Qt::Key_Escape);
        else if (press == QLatin1String("Enter"))
            orisande::test::press(Qt::Key_Return);
        else if (press == QLatin1String("Alt+S"))
            orisande::test::press(Qt::Key_S, Qt::AltModifier);
        else
            for (QAbstractButton* button : box->buttons())
                if (button->text() == press)
                    QTest::mouseClick(button, Qt::LeftButton);
    });
    pressNext();
    m_fixture.dialogs().handOver = nullptr;
    // Checked after the click has returned: a box closed by the timer would otherwise pass for one
    // closed by the reader.
    QVERIFY(!rescued);
    // The order of buttons in a message box depends on the platform's style, so the captions are
    // compared in sorted order.
    captions.sort();
    QCOMPARE(captions, QStringList({QStringLiteral("Keep &both"), QStringLiteral("Keep &mine"),
                                    QStringLiteral("Keep the &stored note")}));
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(stored));
    QCOMPARE(currentId(m_window), 2);
}

// Two kinds of backup are told apart: a full copy of the book, made without any action by the
// reader, and a snapshot of the notes, made when the first note of the day is saved.
void NoteSafetyTest::theDaysFirstNoteIsBackedUp()
{
    const QString folder = m_fixture.folders().userDataFolder + QStringLiteral("/backups");
    const QString snapshot =
        folder + QLatin1Char('/') + NotesSnapshotFileName(QDate::currentDate());
    // The window makes the full copy of the book by itself, between the reader's actions.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->backups()->fullCopyState(),
                              BookBackups::FullCopyState::Done, 20000);
    QCOMPARE(HealthyFullCopies(folder).size(), 1);
    // Starting the window alone must not make the snapshot; it belongs to the first change of a
    // note.
    QVERIFY(!QFile::exists(snapshot));
    typeNote(QStringLiteral("today's"));
    pressNext();
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(QStringLiteral("today's")));
    // The snapshot may be finished after the click has returned, so the file is read only once
    // nothing is pending.
    QTRY_VERIFY(!m_window->backups()->snapshotPending());
    // The day's notes as they were before its first note.
    const auto notes = ReadNotesSnapshot(snapshot);
    QVERIFY(notes);
    // value(0) gives an empty record if the list has no entries, so a snapshot without notes fails
    // the comparison and does not stop the program.
    QCOMPARE(notes->notes.value(0).id, 1);
    QCOMPARE(notes->notes.value(0).note, QByteArray("first"));
    const QByteArray bytes = ReadFileBytes(snapshot);
    typeNote(QStringLiteral("later today"));
    pressNext();
    // The second note of the day leaves the file as it was, byte for byte. Writing it again would
    // replace the old notes with ones already edited that day.
    QCOMPARE(ReadFileBytes(snapshot), bytes);
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
}

// A backup that fails must neither hold back the saving of notes nor trouble the reader again with
// each further note.
void NoteSafetyTest::aFailedBackupIsReportedOnce()
{
    // Where the backup folder would go lies a file.
    const QString folder = m_fixture.folders().userDataFolder + QStringLiteral("/backups");
    QTRY_COMPARE_WITH_TIMEOUT(m_window->backups()->fullCopyState(),
                              BookBackups::FullCopyState::Done, 20000);
    // The full copy is waited for first, so the folder is no longer being written to when it is
    // replaced by a file, and the failure that follows is that of the snapshot.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(WriteFileBytes(folder, "in the way"));
    typeNote(QStringLiteral("one"));
    pressNext();
    const auto& messages = m_fixture.dialogs().messages;
    // Waited for before the second note is typed, so that the count afterwards can show that this
    // note brought no message of its own.
    QTRY_COMPARE(messages.size(), 1);
    typeNote(QStringLiteral("two"));
    pressNext();
    QTRY_VERIFY(!m_window->backups()->snapshotPending());
    QCOMPARE(messages.size(), 1);
    // The path stands in the text twice, and one arg() call fills both places marked %1.
    QCOMPARE(messages[0].text,
             QStringLiteral("Today's backup of your notes could not be made in \"%1\": the folder "
                            "\"%1\" cannot be made.")
                 .arg(folder));
    QCOMPARE(messages[0].icon, MessageIcon::Exclamation);
    // Both notes are in the book and the window has moved on to section III, although no snapshot
    // was made.
    QCOMPARE(StoredNote(m_fixture.bookPath(), 1), QVariant(QStringLiteral("one")));
    QCOMPARE(StoredNote(m_fixture.bookPath(), 2), QVariant(QStringLiteral("two")));
    QCOMPARE(currentId(m_window), 3);
}

// Generates main() for this class, which makes it a test program of its own, apart from the menu
// tests.
QTEST_MAIN(NoteSafetyTest)
#include "tst_notesafety.moc"
