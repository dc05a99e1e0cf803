// Copy with Reference, the zoom keys and the All Notes window in the main
// window as shown, by keys sent where the focus is.
#include "book/notes/NotesListing.h"
#include "book/reference/SampleBook.h"
#include "output/QuotedReference.h"
#include "settings/SettingsStore.h"
#include "settings/ZoomSizes.h"
#include "shell/CommandLine.h"
#include "shell/ui/PageZoom.h"
#include "shell/ui/ReadingTrail.h"
#include "shell/ui/frmAllNotes.h"
#include "shell/ui/frmMain.h"
#include "support/FocusKeys.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace orisande;
using namespace orisande::test;

namespace {

QuotedSection section(qint64 id, const char* numeral, int page)
{
    return {id, QLatin1String(numeral), page};
}

// Reads the numeral out of the caption, from after "Section " (8 characters) to the next space. In
// "Orisande - Section IX  p.19" the word is found at 11, so the numeral starts at 19 and ends
// before the space at 21. The caption must name a section for the result to mean anything.
QString sectionShown(const QWidget* window)
{
    const QString title = window->windowTitle();
    const qsizetype from = title.indexOf(QLatin1String("Section ")) + 8;
    return title.mid(from, title.indexOf(QLatin1Char(' '), from) - from);
}

// A separate cursor on the same document, so measuring a position leaves the box's own caret and
// selection alone. The position must lie within the document.
QTextCursor cursorAt(QPlainTextEdit* box, int position)
{
    QTextCursor cursor(box->document());
    cursor.setPosition(position);
    return cursor;
}

QAction* entry(const QWidget* window, const QString& name)
{
    return NamedChild<QAction>(window, name);
}

// Long bodies, so the page scrolls: sections 1 to 12, several lines each.
QVector<BookRow> LongRows()
{
    QVector<BookRow> rows = MainWindowFixture::SimpleRows(12);
    for (BookRow& row : rows)
        row.body =
            QString(row.body.toString() + QStringLiteral(" words and more words")).repeated(40);
    return rows;
}

} // namespace

// The first two tests are plain tables that call QuotedReference() and ZoomedSize() without a
// window. The others show the main window through m_fixture and drive it mostly by keys. Since
// keys go to the focused widget, those tests click into a box or wait for the right window to be
// active before they press anything.
class PageToolsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void cleanup() { m_fixture.tearDown(); }

    void referenceLines_data()
    {
        QTest::addColumn<QVector<QuotedSection>>("sections");
        QTest::addColumn<QString>("line");
        QTest::newRow("one section")
            << QVector{section(12, "XII", 45)} << "Orisande, Section XII, p.45";
        // A run of neighbouring sections becomes a range of numerals and a range of pages; when
        // the run stays on one page, the next row expects that page once, with p. and not pp.
        QTest::newRow("consecutive sections")
            << QVector{section(12, "XII", 45), section(13, "XIII", 47), section(14, "XIV", 49)}
            << "Orisande, Sections XII-XIV, pp.45-49";
        QTest::newRow("consecutive on one page")
            << QVector{section(12, "XII", 45), section(13, "XIII", 45)}
            << "Orisande, Sections XII-XIII, p.45";
        // With a gap between 12 and 15, a range would claim sections that were not quoted, so each
        // numeral and each page is listed.
        QTest::newRow("not consecutive (a query's page)")
            << QVector{section(12, "XII", 45), section(15, "XV", 52)}
            << "Orisande, Sections XII, XV, p.45, p.52";
    }
    void referenceLines()
    {
        QFETCH(QVector<QuotedSection>, sections);
        QFETCH(QString, line);
        QCOMPARE(QuotedReference(sections), line);
    }

    void zoomSizes_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("to");
        // A step goes to the neighbouring size in a fixed list, not up or down by one point: 12
        // goes in to 14 and out to 11. A size that is not in the list, such as 13, moves to the
        // nearest listed one in that direction. At 72 and 8 the size stays put.
        QTest::newRow("in from 12") << 12 << int(ZoomStep::In) << 14;
        QTest::newRow("out from 12") << 12 << int(ZoomStep::Out) << 11;
        QTest::newRow("in between sizes") << 13 << int(ZoomStep::In) << 14;
        QTest::newRow("out between sizes") << 13 << int(ZoomStep::Out) << 12;
        QTest::newRow("in at the top") << 72 << int(ZoomStep::In) << 72;
        QTest::newRow("out at the bottom") << 8 << int(ZoomStep::Out) << 8;
        QTest::newRow("reset") << 30 << int(ZoomStep::Reset) << 12;
    }
    void zoomSizes()
    {
        QFETCH(int, from);
        QFETCH(int, step);
        QFETCH(int, to);
        // The step travels through the table as an int and is cast back to ZoomStep here.
        QCOMPARE(int(ZoomedSize(qint16(from), ZoomStep(step))), to);
    }

    void copyWithReferenceByKeys_data()
    {
        QTest::addColumn<int>("sections");
        QTest::addColumn<QString>("from"); // the selection, from this text ...
        QTest::addColumn<QString>("to");   // ... to the end of this one; none: nothing selected
        QTest::addColumn<QString>("line");
        QTest::newRow("within one section") << 3 << "Section 1."
                                            << "Section 1."
                                            << "Orisande, Section I, p.3";
        // The quoted range ends at section III's own page, 7.
        QTest::newRow("across consecutive sections") << 3 << "Section 1."
                                                     << "Section 3."
                                                     << "Orisande, Sections I-III, pp.3-7";
        QTest::newRow("nothing selected: the first section whole") << 3 << ""
                                                                   << ""
                                                                   << "Orisande, Section I, p.3";
    }
    void copyWithReferenceByKeys()
    {
        QFETCH(int, sections);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, line);
        m_fixture.prepare(MainWindowFixture::SimpleRows(10));
        m_fixture.settings().Settings.ParagraphsPerPage = qint16(sections);
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        TextBox* page = txtMain(window);
        QVERIFY(clickInto(page)); // the reader selects in the page
        QString expected;
        // With nothing selected, the expected text is the first paragraph up to, but without, the
        // blank line that closes it. The selection is cleared explicitly, after the click has
        // placed the caret.
        if (from.isEmpty()) {
            page->setSelStart(0);
            page->setSelLength(0);
            expected = page->text().section(QStringLiteral("\r\n\r\n"), 0, 0);
        } else {
            const int start = int(page->text().indexOf(from));
            const int end = int(page->text().indexOf(to) + to.size());
            page->setSelStart(start);
            page->setSelLength(end - start);
            expected = page->text().mid(start, end - start);
        }
        // A known text replaces what an earlier row left on the clipboard, so a key press that
        // copies nothing cannot pass.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected + QStringLiteral("\r\n") + line);
    }

    void zoomKeysChangeTheSizeKeepTheTopLineAndSetTheSetting()
    {
        m_fixture.prepare(LongRows());
        m_fixture.settings().Settings.ParagraphsPerPage = 10;
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        // Chosen before scrolling, since a new font size wraps the text anew and would move the
        // line measured below.
        entry(window, QStringLiteral("mnuFont_1"))->trigger(); // Medium: 14, with its mark
        QVERIFY(entry(window, QStringLiteral("mnuFont_1"))->isChecked());
        TextBox* page = txtMain(window);
        QVERIFY(clickInto(page)); // the reader reads, and scrolls, in the page
        // Halfway down there is text above and below the view, so a jump to either end would be
        // noticed.
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum() / 2);
        const int top = TopCharacter(page);
        QVERIFY(top > 0);
        press(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(m_fixture.settings().Settings.FontSize, qint16(17));
        QCOMPARE(QFontInfo(page->font()).pointSize(), 17);
        QCOMPARE(QFontInfo(txtNote(window)->font()).pointSize(), 17);
        // 17 is not the size of this menu entry, so its mark has to go when the keys change the
        // size.
        QVERIFY(!entry(window, QStringLiteral("mnuFont_1"))->isChecked());
        // The line at the top stays at the top: the character that was at the
        // top is on the top line still.
        const int afterIn = TopCharacter(page);
        // Larger letters wrap earlier, so the top line may now begin before the old top character,
        // but not after it. This rules out that the character was scrolled off above; the next
        // check, in viewport coordinates, rules out that it slid below the first line.
        QVERIFY2(afterIn <= top, qPrintable(QString::number(afterIn)));
        QVERIFY(page->cursorRect(cursorAt(page, top)).top() < QFontMetrics(page->font()).height());
        // Without the care, the new page starts at its first line.
        QVERIFY(afterIn > 0);

        // Ctrl with the equals key zooms in just as Ctrl with plus does. The sizes run 14, 17, 20,
        // then back out to 17, and the reset gives 12.
        press(Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(m_fixture.settings().Settings.FontSize, qint16(20));
        press(Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(m_fixture.settings().Settings.FontSize, qint16(17));
        press(Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(m_fixture.settings().Settings.FontSize, qint16(12));

        // Ctrl and the wheel over the note: our step, not the box's own zoom.
        QWidget* note = txtNote(window)->viewport();
        // An angle delta of 120 is one notch of a common wheel, here one step in from 12 to 14.
        // The event goes to the viewport, where a scroll area receives its wheel events, and
        // sendEvent() delivers it before returning, so the size can be checked at once.
        QWheelEvent up(QPointF(5, 5), note->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(note, &up);
        QCOMPARE(m_fixture.settings().Settings.FontSize, qint16(14));
        QCOMPARE(QFontInfo(page->font()).pointSize(), 14);

        // Saved at exit as every setting is.
        window->close();
        // Read after close(), which is when the settings reach the store. A missing entry would
        // give the default, a null string, and fail the comparison.
        QCOMPARE(m_fixture.store().value(QStringLiteral("FontSize"), QString()),
                 QStringLiteral("14"));
    }

    void allNotesListsGoesAndSaves()
    {
        QVector<BookRow> rows = MainWindowFixture::SimpleRows(12);
        // The notes are set out of order, IX before III, while the list is expected in the order
        // of the book.
        rows[8].note = QStringLiteral("ninth first line\r\nand a second");
        rows[2].note = QStringLiteral("third");
        rows[5].note = QStringLiteral(" "); // no note
        m_fixture.prepare(rows);
        frmMain* window = m_fixture.show();
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        // Sent to the popup itself, because keyClick() delivers to the widget it is given and the
        // open menu is a window of its own.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_N);
        frmAllNotes* notes = nullptr;
        // The assignment inside the condition is intended: the lookup repeats until the window
        // exists and leaves its pointer in notes.
        QTRY_VERIFY((notes = OpenWindow<frmAllNotes>(QStringLiteral("frmAllNotes"))));
        QVERIFY(WaitForActiveWindow(notes));
        QCOMPARE(focusName(), QStringLiteral("lstNotes"));
        QListWidget* list = notes->lstNotes();
        // Three rows have a note text, but the one made of a single space is not listed.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("III  p.7   third"));
        // An entry shows the numeral, the page and just the first line of the note; "and a second"
        // is left out.
        QCOMPARE(list->item(1)->text(), QStringLiteral("IX  p.19   ninth first line"));

        // One step down has to make the second entry, section IX, the current one before Return
        // goes there. The list stays open afterwards, which the rest of the test relies on.
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_COMPARE(sectionShown(window), QStringLiteral("IX"));
        QVERIFY(notes->isVisible());
        // The choice began a visit.
        QTRY_COMPARE(window->readingTrail().visits().size(), 1);
        QCOMPARE(window->readingTrail().visits().constFirst().began.section, 9);

        // A note written while the window is open joins the list.
        window->activateWindow();
        QVERIFY(WaitForActiveWindow(window));
        QVERIFY(clickInto(txtNote(window)));
        type(QStringLiteral("fresh"));
        press(Qt::Key_PageDown, Qt::ControlModifier); // leaving the section writes its note
        // The count stays at two because section IX already had an entry: its text changes and no
        // new one is added. The check for "fresh" leaves open where in the line the typed word
        // lands.
        QTRY_COMPARE(list->count(), 2);
        QTRY_VERIFY(list->item(1)->text().contains(QLatin1String("fresh")));

        // Save As... writes what --backup-notes writes.
        QTemporaryDir folder;
        const QString saved = folder.filePath(QStringLiteral("notes.txt"));
        // Queued before the key is pressed, so that the scripted save dialog has its answer ready
        // when it is asked.
        m_fixture.dialogs().saveFileAnswers.enqueue(saved);
        notes->activateWindow();
        QVERIFY(WaitForActiveWindow(notes));
        press(Qt::Key_A, Qt::AltModifier);
        QFile file(saved);
        QTRY_VERIFY(file.exists());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The expected text is listed from the book file itself, so the note typed above must have
        // been written there as well.
        QCOMPARE(bytes, ListNotesOfBook(m_fixture.bookPath()).text.toUtf8());
        // The check stops after the heading of section IX, since the note under it was changed by
        // typing.
        QVERIFY(bytes.startsWith("Section III, page 7\r\nthird\r\n\r\nSection IX, page 19\r\n"));

        // Once the dialog is done, the notes window must be active again, or Escape would go to
        // another window.
        QVERIFY(WaitForActiveWindow(notes));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!OpenWindow(QStringLiteral("frmAllNotes")));
    }

private:
    MainWindowFixture m_fixture;
};

QTEST_MAIN(PageToolsTest)
#include "tst_pagetools.moc"
