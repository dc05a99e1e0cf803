/*
 * Checks that TextBox gives back its text exactly as set and counts caret and selection offsets in
 * that text, where a CR LF break is two characters although the widget holds one. Slots ending in
 * _data supply the rows for the test of the same name. Some tests set the selection through the
 * box's own methods and read it back, while others make it with a QTextCursor or with keys and
 * read it through the same methods. Tests that send keys must first call showActive() and then
 * clickInto(), because press() and type() go to whatever holds the focus.
 */
#include "book/records/PageComposition.h"
#include "common/ui/TextBox.h"
#include "support/FocusKeys.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

using namespace orisande;

namespace {

// The box on its own, shown as a window of its own and active.
bool showActive(TextBox& box)
{
    box.show();
    box.activateWindow();
    // Both waits can time out, and the caller's QVERIFY then stops the test. The activation
    // matters because clickInto() refuses a box whose window is not active.
    return QTest::qWaitForWindowExposed(&box) && QTest::qWaitForWindowActive(&box);
}

} // namespace

class TextBoxTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }

    void keepsTheTextAsSet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one line") << QStringLiteral("Hope is a lamp.");
        QTest::newRow("CR LF breaks") << QStringLiteral("I. One.\r\n\r\nII. Two.\r\n\r\n");
        // Mixes all three kinds of break, so normalising them to one kind would fail the
        // comparison.
        QTest::newRow("a lone LF and a lone CR") << QStringLiteral("a\nb\rc\r\nd");
        QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\nb");
        QTest::newRow("no-break space and cp1252 letters")
            << QStringLiteral("Bah\u00e1\u2019\u00ed\u00a0of");
    }
    void keepsTheTextAsSet()
    {
        QFETCH(QString, text);
        TextBox box;
        box.setText(text);
        QCOMPARE(box.text(), text);
    }

    void countsSelectionInCrLfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("selected");
        // Offsets in page: "I. One." is 0 to 6, the two breaks are 7 to 10, "II. Two." is 11 to 18
        // and the last two breaks are 19 to 22, 23 characters in all.
        const QString page = QStringLiteral("I. One.\r\n\r\nII. Two.\r\n\r\n");
        QTest::newRow("at offset 0") << page << 0 << 2 << QStringLiteral("I.");
        QTest::newRow("after two line breaks") << page << 11 << 3 << QStringLiteral("II.");
        QTest::newRow("across a break") << page << 5 << 6 << QStringLiteral("e.\r\n\r\n");
        // Offset 4 with length 4 ends after the CR at 7. The widget cannot select half a break, so
        // the LF at 8 comes along and SelLength() is 5.
        QTest::newRow("ending inside a break takes all of it")
            << page << 4 << 4 << QStringLiteral("ne.\r\n");
        QTest::newRow("a whole break") << page << 7 << 2 << QStringLiteral("\r\n");
        // Only four characters follow offset 19, so the length of 10 is cut to 4.
        QTest::newRow("to the end") << page << 19 << 10 << QStringLiteral("\r\n\r\n");
        QTest::newRow("past the end") << page << 40 << 3 << QString();
        const QString crCrLf = QStringLiteral("a\r\r\nb");
        // Here a is 0, the lone CR is 1, the CR LF pair is 2 and 3, and b is 4. The first CR must
        // count as one character and not join the pair.
        QTest::newRow("after CR CR LF") << crCrLf << 4 << 1 << QStringLiteral("b");
        QTest::newRow("the lone CR of CR CR LF") << crCrLf << 1 << 1 << QStringLiteral("\r");
        QTest::newRow("all of CR CR LF") << crCrLf << 0 << 5 << crCrLf;
        QTest::newRow("after a lone CR")
            << QStringLiteral("WAR\rNING\r\n") << 4 << 4 << QStringLiteral("NING");
        // A page cut at the display limit between the CR and the LF of a break.
        const QString cut = LimitPageText(QString(PageDisplayLimit - 1, QLatin1Char('x')) +
                                          QStringLiteral("\r\nII. More.\r\n\r\n"));
        // The offsets are searched for or counted back from the end, so they lie behind the cut
        // and go wrong if the break there is miscounted.
        QTest::newRow("the warning of a page cut inside a break")
            << cut << int(cut.indexOf(QLatin1String("WARNING"))) << 7 << QStringLiteral("WARNING");
        QTest::newRow("the end of a page cut inside a break")
            << cut << int(cut.size()) - 11 << 11 << QStringLiteral("31500 characters.").right(11);
    }
    void countsSelectionInCrLfText()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, selected);
        TextBox box;
        box.setText(text);
        // The start goes first, because setting it clears the selection.
        box.setSelStart(start);
        box.setSelLength(length);
        QCOMPARE(box.SelText(), selected);
        // Compared with the expected text and not with length, since a selection can grow to a
        // whole break or shrink at the end of the text.
        QCOMPARE(box.SelLength(), int(selected.size()));
        // An empty result comes from a start of 40 in a text of 23 characters, which the box
        // cannot hold as its caret.
        if (!selected.isEmpty())
            QCOMPARE(box.SelStart(), start);
    }

    // Select All in the widget then the program's Copy takes the whole text.
    void selectAllTakesTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << QStringLiteral("I. One.\r\n\r\n");
        QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\nb\r\n\r\n");
        QTest::newRow("a page cut inside a break")
            << LimitPageText(QString(PageDisplayLimit - 1, QLatin1Char('x')) +
                             QStringLiteral("\r\nII. More.\r\n\r\n"));
    }
    void selectAllTakesTheWholeText()
    {
        QFETCH(QString, text);
        TextBox box;
        box.setReadOnly(true);
        box.setText(text);
        QVERIFY(showActive(box));
        QVERIFY(test::clickInto(&box));
        // Ctrl+A is handled by the widget, so the selection does not come from setSelStart() and
        // setSelLength().
        test::press(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(box.SelLength(), int(text.size()));
        QCOMPARE(box.SelText(), text);
    }

    void readsSelectionMadeInTheWidget()
    {
        TextBox box;
        box.setText(QStringLiteral("ab\r\ncd\r\nef"));
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(3); // widget text "ab\ncd\nef": the c
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
        // The break after "ab" adds one, so widget position 3 becomes 4. The four widget
        // characters "cd\ne" become five, because the selection holds one break.
        QCOMPARE(box.SelStart(), 4);
        QCOMPARE(box.SelLength(), 5);
        QCOMPARE(box.SelText(), QStringLiteral("cd\r\ne"));
    }

    void setStartClearsTheSelection()
    {
        TextBox box;
        box.setText(QStringLiteral("abcdef"));
        box.setSelStart(1);
        box.setSelLength(3);
        box.setSelStart(2);
        QCOMPARE(box.SelLength(), 0);
        QCOMPARE(box.SelStart(), 2);
    }

    void editsBecomeCrLfText()
    {
        TextBox box;
        QSignalSpy edited(&box, &TextBox::textEdited);
        box.setText(QStringLiteral("x"));
        // Setting the text has not counted as an edit, so the count below comes from the keys
        // alone.
        QCOMPARE(edited.count(), 0);
        QVERIFY(showActive(box));
        QVERIFY(test::clickInto(&box));
        test::press(Qt::Key_End, Qt::ControlModifier);
        test::press(Qt::Key_Return);
        test::type(QStringLiteral("yz"));
        // Return, y and z make at least one signal each; more are allowed.
        QVERIFY(edited.count() >= 3);
        QCOMPARE(box.text(), QStringLiteral("x\r\nyz"));
        // x is 0, the new break is 1 and 2, y is 3 and z is 4, so the caret stands at 5.
        QCOMPARE(box.SelStart(), 5);
        box.setSelStart(3);
        box.setSelLength(2);
        QCOMPARE(box.SelText(), QStringLiteral("yz"));
    }

    void programWritesAreNoEdits()
    {
        TextBox box;
        QSignalSpy edited(&box, &TextBox::textEdited);
        box.setText(QStringLiteral("one two"));
        box.setSelStart(4);
        box.setSelLength(3);
        // Replaces "two", offsets 4 to 6, with text that brings its own CR LF.
        box.setSelText(QStringLiteral("three\r\nfour"));
        QCOMPARE(edited.count(), 0);
        QCOMPARE(box.text(), QStringLiteral("one three\r\nfour"));
    }

    void readOnlyBoxIsSelectableButUnchanged()
    {
        TextBox box;
        box.setReadOnly(true);
        box.setText(QStringLiteral("page text"));
        QVERIFY(showActive(box));
        QVERIFY(test::clickInto(&box));
        // The click put the caret where it landed; from 0, two Shift+Right presses select exactly
        // "pa".
        box.setSelStart(0);
        test::type(QStringLiteral("zz"));
        test::press(Qt::Key_Right, Qt::ShiftModifier);
        test::press(Qt::Key_Right, Qt::ShiftModifier);
        // With "pa" selected, Delete would remove it from an editable box.
        test::press(Qt::Key_Delete);
        QCOMPARE(box.text(), QStringLiteral("page text"));
        QCOMPARE(box.SelText(), QStringLiteral("pa"));
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here as well.
QTEST_MAIN(TextBoxTest)
#include "tst_textbox.moc"
