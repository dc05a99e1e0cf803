/*
 * Exercises the small text window that offers a page for selecting and copying. Each test opens it
 * through ShowTempWindow with a page text, display settings and scripted dialogs, then works it by
 * mouse or keyboard and looks at the clipboard, the recorded messages and the window itself. The
 * clipboard holds a known word before each test, so an unwanted copy is noticed. Keyboard tests
 * first wait until the window is active and the text has the focus, because the keys go to
 * whichever widget is focused.
 */
#include "common/Titles.h"
#include "common/Twips.h"
#include "common/ui/OpenWindows.h"
#include "output/OutputTexts.h"
#include "output/ui/frmTempWindow.h"
#include "settings/SettingsRecord.h"
#include "support/DrawnColours.h"
#include "support/FocusKeys.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace orisande;
using orisande::test::ScriptedDialogs;

namespace {

// Ends in an empty line and contains accented letters, so a text that was trimmed, converted or
// given other line breaks on its way would not compare equal.
const QString PageText =
    QStringLiteral("IV. The light of unity.\r\n\r\nV. Bah\u00e1'\u00ed gardens.\r\n\r\n");

QPlainTextEdit* textBox(frmTempWindow* window)
{
    return window->findChild<QPlainTextEdit*>(QStringLiteral("txtTempWindow"));
}

// The index is part of the object name and does not follow the position on screen: 0 is Close, 1
// is Copy, 2 is Select All.
QPushButton* button(frmTempWindow* window, int index)
{
    return window->findChild<QPushButton*>(QStringLiteral("cmdTemp_%1").arg(index));
}

// textCursor() returns a copy, so the selection takes effect once the cursor is set back. The
// first position drops the anchor, the second extends the selection from it.
void selectRange(QPlainTextEdit* box, int start, int length)
{
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

} // namespace

// The windows are found by their object names, so renaming a control in the window breaks these
// tests.
class TempWindowTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { orisande::test::PrepareTestEnvironment(); }
    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_display.FontName = QStringLiteral("Courier New");
        m_display.FontSize = 14;
        // -1 counts as true: the font test expects bold and italic from these two values.
        m_display.FontBold = -1;
        m_display.FontItalic = -1;
        // Red sits in the lowest byte of these colour values, the reverse of Qt's own order.
        m_display.ForeColor = 0x0000FF; // red text on
        m_display.BackColor = 0x00FF00; // green: must not reach the window
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    // Deleting one window can take others with it. The list is therefore copied into QPointers
    // first; those already gone read as null, and deleting null does nothing.
    void cleanup()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            windows << window;
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
    }

    void showsThePageInAWindowOfItsOwn();
    void usesTheReadersFontButNotTheColours();
    void selectAllThenCopyPutsTheWholeText();
    void copyNeedsMoreThanOneCharacter_data();
    void copyNeedsMoreThanOneCharacter();
    void copiesAPartOfTheText();
    void reopeningGivesAFreshCopy();
    void closeAndEscapeRemoveTheWindow();
    void enterPressesCopyWhereverTheFocusIs_data();
    void enterPressesCopyWhereverTheFocusIs();
    void tabLeavesTheText();

private:
    std::unique_ptr<ScriptedDialogs> m_dialogs; // fresh for each test
    SettingsRecord m_display; // the display settings the window takes its typeface from
    // Handed to each ShowTempWindow call and kept for the whole class, while the windows
    // themselves are deleted after each test.
    OpenWindows m_windows;
};

void TempWindowTest::showsThePageInAWindowOfItsOwn()
{
    frmTempWindow* window = ShowTempWindow(m_windows, PageText, m_display, *m_dialogs);
    QVERIFY(window);
    QCOMPARE(window->objectName(), QStringLiteral("frmTempWindow"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Temporary Window"));
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    // At 15 twips a pixel this is 527 by 340 pixels, with a text box of 521 by 305 and buttons of
    // 73 by 25 that start at 312, below the text.
    QCOMPARE(window->size(), TwipsSize(7905, 5100));
    QCOMPARE(textBox(window)->geometry(), TwipsRect(0, 0, 7815, 4575));
    QCOMPARE(textBox(window)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The text box stores plain LF breaks, so text() has to give back CR LF for this to hold.
    QCOMPARE(window->text(), PageText);

    const QStringList captions = {QStringLiteral("Cl&ose"), QStringLiteral("&Copy"),
                                  QStringLiteral("Select &All")};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(button(window, i));
        QCOMPARE(button(window, i)->text(), captions.at(i));
        QCOMPARE(button(window, i)->size(), TwipsSize(1095, 375));
        QCOMPARE(button(window, i)->y(), TwipsToPixels(4680));
    }
    QVERIFY(button(window, 1)->isDefault());
    // Copy, Select All, Close from left to right.
    QVERIFY(button(window, 1)->x() < button(window, 2)->x());
    QVERIFY(button(window, 2)->x() < button(window, 0)->x());
}

void TempWindowTest::usesTheReadersFontButNotTheColours()
{
    frmTempWindow* window = ShowTempWindow(m_windows, PageText, m_display, *m_dialogs);
    const QFont font = textBox(window)->font();
    // QFont returns the family that was asked for, so the check does not depend on the font being
    // installed.
    QCOMPARE(font.family(), QStringLiteral("Courier New"));
    QCOMPARE(font.pointSize(), 14);
    QVERIFY(font.bold());
    QVERIFY(font.italic());

    // The window draws its text as any text box of the system does, not in
    // the reader's red on green.
    const QImage drawn = test::Drawn(textBox(window));
    // The background must be the palette's base colour, and some pixels must have its exact text
    // colour. Pure red and pure green may not occur even once.
    QCOMPARE(test::MostDrawnColour(drawn), QApplication::palette().color(QPalette::Base));
    QVERIFY(test::PixelsOf(drawn, QApplication::palette().color(QPalette::Text)) > 0);
    QCOMPARE(test::PixelsOf(drawn, QColor(255, 0, 0)), 0);
    QCOMPARE(test::PixelsOf(drawn, QColor(0, 255, 0)), 0);
}

void TempWindowTest::selectAllThenCopyPutsTheWholeText()
{
    frmTempWindow* window = ShowTempWindow(m_windows, PageText, m_display, *m_dialogs);
    QTest::mouseClick(button(window, 2), Qt::LeftButton);
    QCOMPARE(window->selectedText(), PageText);
    // Three ways to ask for the focus: window->focusWidget() also answers while the window is not
    // the active one, so the check does not depend on activation.
    QVERIFY(textBox(window)->hasFocus() || QApplication::focusWidget() == textBox(window) ||
            window->focusWidget() == textBox(window));
    // The click on Copy must not lose the selection made by the button before.
    QTest::mouseClick(button(window, 1), Qt::LeftButton);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), PageText);
}

void TempWindowTest::copyNeedsMoreThanOneCharacter_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("nothing selected") << 0;
    QTest::newRow("one character selected") << 1;
}

void TempWindowTest::copyNeedsMoreThanOneCharacter()
{
    QFETCH(int, length);
    frmTempWindow* window = ShowTempWindow(m_windows, PageText, m_display, *m_dialogs);
    // Length 0 leaves a bare cursor and 1 selects the "T" of "The". Both are refused with the
    // message, and the clipboard keeps the word set in init().
    selectRange(textBox(window), 4, length);
    QTest::mouseClick(button(window, 1), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages.size(), 1);
    const auto& message = m_dialogs->messages.constFirst();
    QCOMPARE(message.text, QStringLiteral("Please highlight some test first"));
    QCOMPARE(message.title, QStringLiteral("Veldronas"));
    QCOMPARE(message.icon, MessageIcon::Information);
    QCOMPARE(message.buttons, MessageButtons::Ok);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TempWindowTest::copiesAPartOfTheText()
{
    frmTempWindow* window = ShowTempWindow(m_windows, PageText, m_display, *m_dialogs);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(textBox(window)));
    // Two characters are the least that Copy accepts. Counting from 0, "IV. " takes positions 0 to
    // 3, so position 4 with length 2 selects "Th".
    selectRange(textBox(window), 4, 2);
    orisande::test::press(Qt::Key_Return); // Copy is the default button
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Th"));
}

void TempWindowTest::reopeningGivesAFreshCopy()
{
    QPointer<frmTempWindow> first = ShowTempWindow(m_windows, PageText, m_display, *m_dialogs);
    textBox(first)->setPlainText(QStringLiteral("edited by the reader"));
    const QString second = QStringLiteral("XII. Another page.\r\n\r\n");
    QPointer<frmTempWindow> fresh = ShowTempWindow(m_windows, second, m_display, *m_dialogs);
    // Checked without waiting: the earlier window has to be destroyed by the time the second call
    // returns, and the reader's edits go with it.
    QVERIFY(first.isNull());
    QVERIFY(fresh);
    QCOMPARE(fresh->text(), second);
    int shown = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        shown += window->objectName() == QStringLiteral("frmTempWindow") ? 1 : 0;
    QCOMPARE(shown, 1);
}

void TempWindowTest::closeAndEscapeRemoveTheWindow()
{
    QPointer<frmTempWindow> window = ShowTempWindow(m_windows, PageText, m_display, *m_dialogs);
    QTest::mouseClick(button(window, 0), Qt::LeftButton);
    // The window may be deleted a little later, from the event loop, so this waits for the pointer
    // to become null.
    QTRY_VERIFY(window.isNull());

    window = ShowTempWindow(m_windows, PageText, m_display, *m_dialogs);
    QVERIFY(QTest::qWaitForWindowActive(window));
    orisande::test::press(Qt::Key_Escape);
    QTRY_VERIFY(window.isNull());
}

void TempWindowTest::enterPressesCopyWhereverTheFocusIs_data()
{
    QTest::addColumn<int>("tabs"); // from the text, which has the focus when the window opens
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Enter in the text")
        << 0 << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringLiteral("txtTempWindow");
    QTest::newRow("keypad Enter in the text")
        << 0 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringLiteral("txtTempWindow");
    // Two tabs lead past Copy to Select All, three to Close. Enter has to press Copy even there
    // and not the button with the focus.
    QTest::newRow("Enter on Select All")
        << 2 << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringLiteral("cmdTemp_2");
    QTest::newRow("keypad Enter on Close")
        << 3 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringLiteral("cmdTemp_0");
}

void TempWindowTest::enterPressesCopyWhereverTheFocusIs()
{
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focus);
    QPointer<frmTempWindow> window = ShowTempWindow(m_windows, PageText, m_display, *m_dialogs);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(textBox(window)));
    // Selects the text while it still has the focus, as Copy refuses fewer than two characters.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), PageText);
    // The text keeps its lines, and the window stays open.
    QVERIFY(window);
    // Had Enter reached the text box, it would have replaced the selected page with a line break;
    // had it pressed Close, the window would be gone.
    QCOMPARE(window->text(), PageText);
    QVERIFY(window->isVisible());
}

void TempWindowTest::tabLeavesTheText()
{
    frmTempWindow* window = ShowTempWindow(m_windows, PageText, m_display, *m_dialogs);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(textBox(window)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab has to move on to Copy, the first button from the left, and must not write a tab
    // character into the page.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdTemp_1"));
    QCOMPARE(window->text(), PageText);
}

// Supplies main() with an application object and runs the slots. The .moc file is included below
// because the class with Q_OBJECT stands in this source file and not in a header.
QTEST_MAIN(TempWindowTest)
#include "tst_tempwindow.moc"
