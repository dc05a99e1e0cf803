// The main window's File, View and Tools entries that lead to the export, the
// text window, the printer and the Feast wizard.
#include "common/Cp1252.h"
#include "common/ui/TextBox.h"
#include "feast/ui/frmFeast.h"
#include "output/PdfText.h"
#include "output/ui/ProgramPrinter.h"
#include "output/ui/frmTempWindow.h"
#include "shell/ui/frmMain.h"
#include "support/Cp1252Text.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace orisande;
using orisande::test::MainWindowFixture;

// Each test starts the main window on five simple rows, sends a shortcut or triggers a menu entry,
// and looks at what came out: a file, a message, a count of dialog requests or a new window.
// Answers to dialogs are queued before the key is pressed, since the command asks for them while
// it runs.
class MainCommandsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    // QtTest calls this after each test, even when a failed check has returned early, so the next
    // test starts without the old window.
    void cleanup() { m_fixture.tearDown(); }

    // The expected file is built from the live window: title, empty line, page text, empty line,
    // reference. "Your Note:" follows "p.3" with no break between them, and the note has a line of
    // its own that ends in CR LF.
    void ctrlTExportsTheShownPage()
    {
        QVector<BookRow> rows = MainWindowFixture::SimpleRows(5);
        rows[0].note = QStringLiteral("My note");
        frmMain* window = m_fixture.start(rows);
        QVERIFY(window);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("page.txt"));
        m_fixture.dialogs().saveFileAnswers.enqueue(target);

        test::press(Qt::Key_T, Qt::ControlModifier);

        QCOMPARE(m_fixture.dialogs().saveFileRequests.size(), 1);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString expected = window->windowTitle() + QStringLiteral("\r\n\r\n") +
                                 test::txtMain(window)->text() +
                                 QStringLiteral("\r\n\r\nOrisande p.3Your Note:\r\nMy note\r\n");
        // The file was opened without QIODevice::Text, so the CR LF pairs are compared as they
        // stand, byte for byte.
        QCOMPARE(file.readAll(), test::EncodeCp1252(expected));
        QVERIFY(m_fixture.dialogs().messages.isEmpty()); // nothing became "?"
    }

    // The Greek word has five letters, the accented one being a single code point. Windows-1252
    // has none of them, so five question marks and a count of 5 are expected, while the Latin text
    // around them stays as it was.
    void ctrlTCountsWhatBecameQuestionMarks()
    {
        QVector<BookRow> rows = MainWindowFixture::SimpleRows(5);
        rows[0].body = QStringLiteral("The word \u03bb\u03cc\u03b3\u03bf\u03c2 stays Greek.");
        frmMain* window = m_fixture.start(rows);
        QVERIFY(window);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("page.txt"));
        m_fixture.dialogs().saveFileAnswers.enqueue(target);

        test::press(Qt::Key_T, Qt::ControlModifier);

        QCOMPARE(m_fixture.dialogs().messageTexts(),
                 QStringList{QStringLiteral("5 characters could not be written in the "
                                            "Windows-1252 character set and were written as "
                                            "\"?\".")});
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("The word ????? stays Greek."));
    }

    void ctrlNShowsTheTextWindowWithThePage()
    {
        frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(5));
        QVERIFY(window);

        test::press(Qt::Key_N, Qt::ControlModifier);

        frmTempWindow* textWindow = nullptr;
        // The search is repeated until the window is visible or the wait runs out; the pointer
        // found last is kept for the checks below.
        QTRY_VERIFY((textWindow = findTopLevel<frmTempWindow>()) != nullptr);
        auto* box = textWindow->findChild<QPlainTextEdit*>(QStringLiteral("txtTempWindow"));
        QVERIFY(box);
        // QPlainTextEdit gives back its line breaks as a bare LF, so the CR LF of the main text
        // box is reduced to match.
        QCOMPARE(box->toPlainText(), test::txtMain(window)->text().replace(QStringLiteral("\r\n"),
                                                                           QStringLiteral("\n")));
    }

    // No print answer is queued here, unlike in the long page test. The dialog must have been
    // asked for once, and leaving it must not bring up a message.
    void printCancelledPrintsNothing()
    {
        frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(5));
        QVERIFY(window);

        test::press(Qt::Key_P, Qt::ControlModifier);

        QCOMPARE(m_fixture.dialogs().printRequests, 1);
        QVERIFY(m_fixture.dialogs().messages.isEmpty());
    }

    // A page of 7,600 characters: Ctrl+P prints it on as many sheets as it
    // needs, every word once and the reference line once, at the end; File,
    // Print Preview (Alt+F, V) shows the same sheets.
    void aLongPageIsPrintedWholeAndPreviewed()
    {
        QVector<BookRow> rows = MainWindowFixture::SimpleRows(5);
        QStringList words;
        // Each word has 8 characters and the join adds a space between two, so n words make 9n - 1
        // characters. 844 words give 7,595, one more gives 7,604, and the loop ends with word0845.
        // Numbered words show a lost, doubled or misplaced one at once.
        for (int i = 1; words.join(QLatin1Char(' ')).size() < 7600; ++i)
            words << QStringLiteral("word%1").arg(i, 4, 10, QLatin1Char('0'));
        rows[0].body = words.join(QLatin1Char(' '));
        frmMain* window = m_fixture.start(rows);
        QVERIFY(window);
        QTemporaryDir dir;
        // This is the window's own printer, held by reference, so the settings made here are the
        // ones Ctrl+P and the preview use. Without the PDF format and file name there would be
        // nothing to read back.
        QPrinter& printer = window->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(printed);
        m_fixture.dialogs().printAnswers.enqueue(1);

        test::press(Qt::Key_P, Qt::ControlModifier);

        QCOMPARE(m_fixture.dialogs().printRequests, 1);
        QVERIFY(m_fixture.dialogs().messages.isEmpty());
        const int sheets = test::PdfInfo(printed, QStringLiteral("Pages")).toInt();
        QVERIFY2(sheets >= 2, qPrintable(QString::number(sheets)));
        const QStringList printedWords = test::PdfLines(printed)
                                             .join(QLatin1Char(' '))
                                             .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The printed page puts "I." before the body. Lines are joined and split at spaces, so
        // wrapping and the empty line before the reference do not matter.
        const QStringList expected = QStringList{QStringLiteral("I.")} + words +
                                     QStringList{QStringLiteral("Orisande"), QStringLiteral("p.3")};
        QCOMPARE(printedWords, expected);
        QCOMPARE(test::PdfLines(printed, sheets).constLast(), QStringLiteral("Orisande p.3"));

        const QString previewed = dir.filePath(QStringLiteral("previewed.pdf"));
        printer.setOutputFileName(previewed);
        // The offscreen platform activated the print window while it was
        // shown and gives the activation back to nobody.
        if (!test::WaitForActiveWindow(window, 200)) {
            window->activateWindow();
            QVERIFY(test::WaitForActiveWindow(window));
        }
        test::press(Qt::Key_F, Qt::AltModifier);
        auto* file = window->findChild<QMenu*>(QStringLiteral("mnuFile"));
        QTRY_VERIFY(file->isVisible());
        // The key is sent to the open menu itself, which is why the test first waits until the
        // menu is visible.
        QTest::keyClick(file, Qt::Key_V);
        QTRY_COMPARE(m_fixture.dialogs().printPreviewRequests, 1);
        // Still the one request from Ctrl+P: the preview must not ask for the print dialog.
        QCOMPARE(m_fixture.dialogs().printRequests, 1);
        QCOMPARE(test::PdfInfo(previewed, QStringLiteral("Pages")), QString::number(sheets));
        QCOMPARE(test::PdfLines(previewed), test::PdfLines(printed));
    }

    void toolsEntryOpensTheFeastWizardOnTheSameBook()
    {
        frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(5));
        QVERIFY(window);
        const QString captionBefore = window->windowTitle();

        test::menuEntry(window, QStringLiteral("mnuTools_6"))->trigger();

        frmFeast* wizard = nullptr;
        QTRY_VERIFY((wizard = findTopLevel<frmFeast>()) != nullptr);
        QCOMPARE(wizard->windowTitle(), QStringLiteral("19-Day Feast Preparation Wizard"));
        // Opening the wizard must leave the main window on the page it was showing.
        QCOMPARE(window->windowTitle(), captionBefore);
    }

private:
    // Returns the first visible top-level window of the wanted class, or null, which lets the
    // callers' QTRY_VERIFY try again. Hidden windows are in Qt's list too and are passed over. The
    // class needs Q_OBJECT for qobject_cast.
    template <typename Window> static Window* findTopLevel()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
                return window;
        }
        return nullptr;
    }

    // One fixture serves the whole class: started by each test, torn down in cleanup().
    MainWindowFixture m_fixture;
};

QTEST_MAIN(MainCommandsTest)
#include "tst_maincommands.moc"
