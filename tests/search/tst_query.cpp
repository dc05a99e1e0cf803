/*
 * Runs the query dialog against a started window with the helpers of QueryDriver: openQuery()
 * shows the dialog, fill() sets boxes and connectors, pressOk() applies them. The tests then
 * follow the outcome through the messages, the QueryActive flag, the record source of datMain and
 * the current section. A query that finds rows replaces tblMain as the record source; after an
 * empty first box, a query without hits or an engine error, tblMain is the source. The second
 * cmdQuery button goes back to the whole book.
 */
#include "QueryDriver.h"
#include "SearchWindowHelpers.h"
#include "book/records/RecordChangeHandling.h"
#include "common/ProgramFlags.h"
#include "common/Titles.h"
#include "common/ui/TextBox.h"
#include "navigation/ui/frmHeaders.h"
#include "support/FocusKeys.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPointer>

using namespace orisande;
using namespace orisande::test;

// QObject has to stay the first base, because moc requires it there. The driver brings the fixture
// and window members that the tests use.
class QueryTest final : public QObject, public QueryDriver
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    void appliesTheQueryOfTheBoxes_data();
    void appliesTheQueryOfTheBoxes();
    void reportsOneRowInOneLine();
    void emptyFirstBoxOnlyPrompts();
    void queryMatchingNothingGivesTheBookBack();
    void aNewQueryRunsOverTheWholeBook();
    void unQueryWithoutAQueryReloadsTheFirstPage();
    void unQueryEndsTheQuery();
    void engineErrorKeepsTheDialogOpen();
    void headerIndexBoxOpensTheIndexOfTheQuery();
};

void QueryTest::appliesTheQueryOfTheBoxes_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("connectors");
    QTest::addColumn<IdList>("rows");
    QTest::newRow("only the first box") << QStringList{"justice"} << "" << IdList{2, 3, 8};
    // Box 3 is joined by the connector just before it, number 2, and the empty boxes drop out.
    // Grace alone gives 1, 3 and 12; the OR adds 2, 8 and 11.
    QTest::newRow("boxes 0 and 3, connector 2 counts")
        << QStringList{"grace", "", "", "mercy"} << "AAOAAA" << IdList{1, 2, 3, 8, 11, 12};
    // Grace is in 1, 3 and 12, justice in 2, 3 and 8, so the AND of connector 5 leaves row 3. With
    // one of the O connectors five rows would come back.
    QTest::newRow("box 6 by connector 5")
        << QStringList{"grace", "", "", "", "", "", "justice"} << "OOOOOA" << IdList{3};
    // Both characters have a meaning in SQL, yet they must reach the engine as part of the text.
    QTest::newRow("apostrophe and quotation mark")
        << QStringList{"God's", "\"yes\""} << "O" << IdList{3, 4};
    // AND binds tighter than OR: knowledge OR (mercy AND unity).
    QTest::newRow("a OR b AND c") << QStringList{"knowledge", "mercy", "unity"} << "OA"
                                  << IdList{6, 7, 8};
    QTest::newRow("small letters AND capitals")
        << QStringList{"justice", "JUSTICE"} << "A" << IdList{2, 3, 8};
    QTest::newRow("percent is a plain character") << QStringList{"5%"} << "" << IdList{9};
    QTest::newRow("unbalanced bracket is a plain character")
        << QStringList{"[brack"} << "" << IdList{5};
    QTest::newRow("accented capital") << QStringList{"\u00c1RBOL"} << "" << IdList{6};
}

void QueryTest::appliesTheQueryOfTheBoxes()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, connectors);
    QFETCH(IdList, rows);
    frmQuery* dialog = openQuery();
    QVERIFY(dialog);
    fill(dialog, boxes, connectors);
    pressOk(dialog);

    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    QVERIFY(SameMessage(m_fixture.dialogs().messages.first(), QueryCountMessage(int(rows.size())),
                        ProductTitle, MessageIcon::Information));
    QVERIFY(m_window->flags().QueryActive);
    QVERIFY(m_window->datMain().recordSource() != QStringLiteral("tblMain"));
    QCOMPARE(RowsOf(m_window), rows);
    QCOMPARE(CurrentId(m_window), rows.first());
    QTRY_VERIFY(!test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));
    // The window keeps the texts and the next dialog opens with them, so the boxes not used must
    // be empty here.
    for (int i = 0; i < QueryBoxCount; ++i)
        QCOMPARE(m_window->queryState().QueryTexts[i], i < boxes.size() ? boxes.at(i) : QString());
}

void QueryTest::reportsOneRowInOneLine()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("God's")});
    pressOk(dialog);
    // Spelled out rather than built with QueryCountMessage(), so a change of wording shows up. The
    // plural stays even for a count of 1.
    QCOMPARE(
        m_fixture.dialogs().messageTexts(),
        QStringList{QStringLiteral(
            "Query Results:\r\n\r\nThere were 1 paragraph/sections found.\r\n\r\nTo see a "
            "nice list of their headers choose the VIEW menu then the HEADERS INDEX option.")});
    QCOMPARE(CurrentId(m_window), 3);
    QVERIFY(test::txtMain(m_window)->text().startsWith(QStringLiteral("III. ")));
}

void QueryTest::emptyFirstBoxOnlyPrompts()
{
    QVERIFY(GoToSection(m_window, 5));
    frmQuery* dialog = openQuery();
    fill(dialog, {QString(), QStringLiteral("grace")}, QStringLiteral("O"));
    pressOk(dialog);
    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    QVERIFY(SameMessage(m_fixture.dialogs().messages.first(), EmptyFirstBoxMessage,
                        ApplicationTitle, MessageIcon::Information));
    QCOMPARE(test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")), dialog);
    QTRY_VERIFY(dialog->txtQuery(0)->hasFocus());
    QCOMPARE(m_window->datMain().recordSource(), QStringLiteral("tblMain"));
    QVERIFY(!m_window->flags().QueryActive);
    // Nothing was reloaded: the window is still on 5, whereas a query without hits goes back to 1.
    QCOMPARE(CurrentId(m_window), 5);
    QCOMPARE(dialog->cboAndOr(0)->currentText(), QStringLiteral("OR"));
}

void QueryTest::queryMatchingNothingGivesTheBookBack()
{
    QVERIFY(GoToSection(m_window, 5));
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("zebra")});
    pressOk(dialog);

    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    QVERIFY(SameMessage(m_fixture.dialogs().messages.first(), NoParagraphsMessage, ProductTitle,
                        MessageIcon::Information));
    QCOMPARE(m_window->datMain().recordSource(), QStringLiteral("tblMain"));
    QVERIFY(!m_window->flags().QueryActive);
    QCOMPARE(CurrentId(m_window), 1);
    QCOMPARE(RowsOf(m_window).size(), SearchFixtureRows().size());
    QVERIFY(test::txtMain(m_window)->text().startsWith(QStringLiteral("I. ")));
    // The text that found nothing is put into the find box of the main window.
    QCOMPARE(test::txtFind(m_window)->text(), QStringLiteral("zebra"));
    QTRY_VERIFY(!test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));

    // The section go-to list works at once.
    m_fixture.dialogs().clear();
    m_window->activateWindow();
    QVERIFY(WaitForActiveWindow(m_window));
    QVERIFY(tabTo(m_window, QStringLiteral("cmbGoto")));
    press(Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(cmbGoto(m_window)->view()->isVisible());
    // The list opens on the first section, so six steps down reach section 7. Had it still stood
    // on 5, the same keys would have led elsewhere.
    for (int line = 0; line < 6; ++line)
        press(Qt::Key_Down);
    press(Qt::Key_Return);
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
    QCOMPARE(CurrentId(m_window), 7);
}

void QueryTest::aNewQueryRunsOverTheWholeBook()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("justice")});
    pressOk(dialog);
    QCOMPARE(RowsOf(m_window), (IdList{2, 3, 8}));
    dialog = openQuery();
    QCOMPARE(dialog->txtQuery(0)->text(), QStringLiteral("justice"));
    fill(dialog, {QStringLiteral("grace")});
    pressOk(dialog);
    // The two results share row 3 alone, so a query run inside the previous result would have
    // given just that row.
    QCOMPARE(RowsOf(m_window), (IdList{1, 3, 12}));
    QCOMPARE(CurrentId(m_window), 1);
}

void QueryTest::unQueryWithoutAQueryReloadsTheFirstPage()
{
    QVERIFY(GoToSection(m_window, 7));
    // With no query to end, the button still reloads: from section 7 back to 1, without a message.
    QTest::mouseClick(test::cmdQuery(m_window, 1), Qt::LeftButton);
    QCOMPARE(CurrentId(m_window), 1);
    QCOMPARE(m_window->datMain().recordSource(), QStringLiteral("tblMain"));
    QVERIFY(!m_window->flags().QueryActive);
    QVERIFY(test::txtMain(m_window)->text().startsWith(QStringLiteral("I. ")));
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
}

void QueryTest::unQueryEndsTheQuery()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("justice")});
    pressOk(dialog);
    QVERIFY(m_window->flags().QueryActive);
    // Section 8 is in the result and in the book, so the window could have stayed there. The check
    // for 1 shows that ending a query starts the book again.
    QVERIFY(GoToSection(m_window, 8));
    QTest::mouseClick(test::cmdQuery(m_window, 1), Qt::LeftButton);
    QVERIFY(!m_window->flags().QueryActive);
    QCOMPARE(m_window->datMain().recordSource(), QStringLiteral("tblMain"));
    QCOMPARE(RowsOf(m_window).size(), SearchFixtureRows().size());
    QCOMPARE(CurrentId(m_window), 1);
}

void QueryTest::engineErrorKeepsTheDialogOpen()
{
    const QString caption = m_window->windowTitle();
    const QString page = test::txtMain(m_window)->text();
    // With the table renamed behind the running window, the next query fails in the engine.
    // ExecuteOnBook() returns an empty text when its statement went through.
    QCOMPARE(ExecuteOnBook(m_fixture.bookPath(), "ALTER TABLE tblMain RENAME TO tblAway"),
             QString());
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("grace")});
    pressOk(dialog);

    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    const MessageCall call = m_fixture.dialogs().messages.first();
    const QString prefix = QStringLiteral("Error in Displaying Query: \n\n");
    // Words of the engine must follow the fixed prefix, so the text has to be longer than the
    // prefix; the next check looks for the missing table's name.
    QVERIFY2(call.text.startsWith(prefix) && call.text.size() > prefix.size(),
             qPrintable(call.text));
    QVERIFY(call.text.contains(QStringLiteral("tblMain")));
    QCOMPARE(call.title, ApplicationTitle);
    QCOMPARE(call.icon, MessageIcon::None);
    QCOMPARE(call.buttons, MessageButtons::Ok);
    QCOMPARE(test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")), dialog);
    QCOMPARE(dialog->txtQuery(0)->text(), QStringLiteral("grace"));
    // The window is as it was: the whole book, on the section it showed.
    QVERIFY(!m_window->flags().QueryActive);
    QCOMPARE(m_window->datMain().recordSource(), QStringLiteral("tblMain"));
    QCOMPARE(m_window->windowTitle(), caption);
    QCOMPARE(test::txtMain(m_window)->text(), page);
    QCOMPARE(CurrentId(m_window), 1);

    // With the table back, the moves go on from there and the same query runs.
    QCOMPARE(ExecuteOnBook(m_fixture.bookPath(), "ALTER TABLE tblAway RENAME TO tblMain"),
             QString());
    // The failed query must not have harmed the open records: a move from section 1 still reaches
    // 2.
    QVERIFY(m_window->datMain().MoveNext());
    QCOMPARE(CurrentId(m_window), 2);
    // Pressed again without filling the boxes, which works because the dialog stayed open with its
    // text.
    pressOk(dialog);
    QVERIFY(m_window->flags().QueryActive);
    // The box text stands between stars, so the word may occur anywhere in the searched text.
    QVERIFY(m_window->datMain().recordSource().contains(QStringLiteral("'*grace*'")));
    QCOMPARE(m_fixture.dialogs().messages.size(), 2);
    QVERIFY(m_fixture.dialogs().messages.last().text.startsWith(QStringLiteral("Query Results:")));
}

void QueryTest::headerIndexBoxOpensTheIndexOfTheQuery()
{
    frmQuery* dialog = openQuery();
    dialog->chkHeader()->setChecked(true);
    fill(dialog, {QStringLiteral("grace")});
    pressOk(dialog);
    QTRY_COMPARE(test::OpenWindowCount(QStringLiteral("frmHeaders")), 1);
    auto* index = test::OpenWindow<frmHeaders>(QStringLiteral("frmHeaders"));
    IdList listed;
    // Line i of the list belongs to entry i of HeaderIDs(), so both are walked with one index.
    for (int line = 0; line < index->lstAll()->count(); ++line)
        listed << index->HeaderIDs().at(std::size_t(line));
    QCOMPARE(listed, (IdList{1, 3, 12}));
    QCOMPARE(m_fixture.dialogs().messages.size(), 0); // no count message with the index
    QCOMPARE(CurrentId(m_window), 1);
    // Its own index does not bring the dialog back.
    QCoreApplication::processEvents();
    // The events run just before give a dialog that was about to reopen the chance to do so;
    // otherwise the check could pass too early.
    QVERIFY(!test::OpenWindow<frmQuery>(QStringLiteral("frmQuery")));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(index));
}

QTEST_MAIN(QueryTest)
#include "tst_query.moc"
