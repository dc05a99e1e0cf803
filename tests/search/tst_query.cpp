#include "SearchFixtureBook.h"
#include "SearchWindowHelpers.h"
#include "book/RecordChangeHandling.h"
#include "common/ProgramFlags.h"
#include "common/Titles.h"
#include "common/ui/ActivationWatcher.h"
#include "common/ui/TextBox.h"
#include "search/QueryTexts.h"
#include "search/ui/QueryCommands.h"
#include "search/ui/frmQuery.h"
#include "support/MainWindowFixture.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace orisande;
using namespace orisande::test;

namespace {

const QString QueryCaption = QStringLiteral("Query to view only certain paragraphs");

QString countMessage(int count)
{
    return QStringLiteral("Query Results:\r\n\r\nThere were ") + QString::number(count) +
           QStringLiteral(" paragraph/sections found.\r\n\r\nTo see a nice list of their headers "
                          "choose the VIEW menu then the HEADERS INDEX option.");
}

// Shows every message as a real message box, modal as the program's own are,
// and presses its OK button once it is up.
class RealMessageBoxes final : public Dialogs
{
public:
    MessageAnswer message(QWidget* parent, const QString& text, const QString& title, MessageIcon,
                          MessageButtons) override
    {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &box, [&box, this] {
            if (box.isVisible() && QApplication::activeWindow() == &box) {
                shownActive = true;
                box.accept();
            }
        });
        closer.start(20);
        box.exec();
        ++shown;
        return MessageAnswer::Ok;
    }
    std::optional<QString> saveFileName(QWidget*, const SaveFileOptions&) override { return {}; }
    bool print(QWidget*, QPrinter&) override { return false; }
    std::optional<FontChoice> font(QWidget*, const FontChoice&) override { return {}; }
    std::optional<QColor> colour(QWidget*, const QColor&) override { return {}; }
    void beep() override {}

    int shown = 0;
    bool shownActive = false;
};

} // namespace

class QueryTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();
    void cleanup();

    void dialogIsBuiltAsDesigned();
    void appliesTheQueryOfTheBoxes_data();
    void appliesTheQueryOfTheBoxes();
    void reportsOneRowInOneLine();
    void emptyFirstBoxOnlyPrompts();
    void queryMatchingNothingGivesTheBookBack();
    void aNewQueryRunsOverTheWholeBook();
    void unQueryWithoutAQueryReloadsTheFirstPage();
    void unQueryEndsTheQuery();
    void clearFormEmptiesTheBoxesAndShowsOr();
    void reopeningKeepsTheTextsOnly();
    void returnsToTheFrontWhenAnotherWindowIsActivated();
    void itsOwnMessageBoxesDoNotRebuildIt();
    void twoWindowsInFrontDoNotFightForever();
    void engineErrorKeepsTheDialogOpen();
    void headerIndexBoxReportsTheCountUntilTheIndexIsThere();
    void enterPressesOkAndEscapeCancels();
    void enteringABoxSelectsItsText();

private:
    frmQuery* openQuery();
    void fill(frmQuery* dialog, const QStringList& boxes, const QString& connectors = QString());
    void pressOk(frmQuery* dialog);

    MainWindowFixture m_fixture;
    frmMain* m_window = nullptr;
};

void QueryTest::init()
{
    QueryTexts = {};
    HeadersIndexOpener() = nullptr;
    m_window = m_fixture.start(SearchFixtureRows());
    QVERIFY(m_window);
    m_fixture.dialogs().clear();
}

void QueryTest::cleanup()
{
    m_fixture.tearDown();
    QueryTexts = {};
    HeadersIndexOpener() = nullptr;
}

frmQuery* QueryTest::openQuery()
{
    QTest::mouseClick(m_window->cmdQuery(0), Qt::LeftButton);
    frmQuery* dialog = frmQuery::current();
    if (dialog && !QTest::qWaitForWindowActive(dialog))
        qWarning("the query dialog did not become active");
    return dialog;
}

void QueryTest::fill(frmQuery* dialog, const QStringList& boxes, const QString& connectors)
{
    for (int i = 0; i < QueryBoxCount; ++i)
        dialog->txtQuery(i)->setText(i < boxes.size() ? boxes.at(i) : QString());
    for (int i = 0; i < connectors.size(); ++i)
        dialog->cboAndOr(i)->setCurrentIndex(connectors.at(i) == QLatin1Char('O') ? 1 : 0);
}

void QueryTest::pressOk(frmQuery* dialog)
{
    QTest::mouseClick(dialog->cmdQuery(0), Qt::LeftButton);
}

void QueryTest::dialogIsBuiltAsDesigned()
{
    frmQuery* dialog = openQuery();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("frmQuery"));
    QCOMPARE(dialog->windowTitle(), QueryCaption);
    QVERIFY(!dialog->isModal());
    for (int i = 0; i < QueryBoxCount; ++i) {
        QCOMPARE(dialog->txtQuery(i)->objectName(), QStringLiteral("txtQuery_%1").arg(i));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("txtQuery_%1").arg(i)),
                 dialog->txtQuery(i));
    }
    for (int i = 0; i < QueryConnectorCount; ++i) {
        QComboBox* connector = dialog->cboAndOr(i);
        QCOMPARE(connector->objectName(), QStringLiteral("cboAndOr_%1").arg(i));
        QVERIFY(!connector->isEditable());
        QCOMPARE(connector->count(), 2);
        QCOMPARE(connector->itemText(0), QStringLiteral("AND"));
        QCOMPARE(connector->itemText(1), QStringLiteral("OR"));
        QCOMPARE(connector->currentText(), QStringLiteral("AND"));
        // Connector r - 1 stands on the row of box r.
        QCOMPARE(connector->y(), dialog->txtQuery(i + 1)->y());
    }
    QCOMPARE(dialog->chkHeader()->text(),
             QStringLiteral("View results in a header index (Like a list)"));
    QVERIFY(!dialog->chkHeader()->isChecked());
    QCOMPARE(dialog->cmdQuery(0)->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog->cmdQuery(1)->text(), QStringLiteral("Clear &Form"));
    QCOMPARE(dialog->cmdQuery(2)->text(), QStringLiteral("&Cancel"));
    QVERIFY(dialog->cmdQuery(0)->isDefault());
    // Opening it again while it is open shows the same dialog.
    QCOMPARE(openQuery(), dialog);
}

void QueryTest::appliesTheQueryOfTheBoxes_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("connectors");
    QTest::addColumn<IdList>("rows");
    QTest::newRow("only the first box") << QStringList{"justice"} << "" << IdList{2, 3, 8};
    QTest::newRow("boxes 0 and 3, connector 2 counts")
        << QStringList{"grace", "", "", "mercy"} << "AAOAAA" << IdList{1, 2, 3, 8, 11, 12};
    QTest::newRow("box 6 by connector 5")
        << QStringList{"grace", "", "", "", "", "", "justice"} << "OOOOOA" << IdList{3};
    QTest::newRow("apostrophe and quotation mark")
        << QStringList{"God's", "\"yes\""} << "O" << IdList{3, 4};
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
    QVERIFY(SameMessage(m_fixture.dialogs().messages.first(), countMessage(int(rows.size())),
                        ProductTitle, MessageIcon::Information));
    QVERIFY(QueryActive);
    QVERIFY(m_window->datMain().recordSource() != QStringLiteral("tblMain"));
    QCOMPARE(RowsOf(m_window), rows);
    QCOMPARE(CurrentId(m_window), rows.first());
    QTRY_VERIFY(!frmQuery::current());
    for (int i = 0; i < QueryBoxCount; ++i)
        QCOMPARE(QueryTexts[i], i < boxes.size() ? boxes.at(i) : QString());
}

void QueryTest::reportsOneRowInOneLine()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("God's")});
    pressOk(dialog);
    QCOMPARE(
        m_fixture.dialogs().messageTexts(),
        QStringList{QStringLiteral(
            "Query Results:\r\n\r\nThere were 1 paragraph/sections found.\r\n\r\nTo see a "
            "nice list of their headers choose the VIEW menu then the HEADERS INDEX option.")});
    QCOMPARE(CurrentId(m_window), 3);
    QVERIFY(m_window->txtMain()->text().startsWith(QStringLiteral("III. ")));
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
    QCOMPARE(frmQuery::current(), dialog);
    QTRY_VERIFY(dialog->txtQuery(0)->hasFocus());
    QCOMPARE(m_window->datMain().recordSource(), QStringLiteral("tblMain"));
    QVERIFY(!QueryActive);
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
    QVERIFY(!QueryActive);
    QCOMPARE(CurrentId(m_window), 1);
    QCOMPARE(RowsOf(m_window).size(), SearchFixtureRows().size());
    QVERIFY(m_window->txtMain()->text().startsWith(QStringLiteral("I. ")));
    QCOMPARE(m_window->txtFind()->text(), QStringLiteral("zebra"));
    QTRY_VERIFY(!frmQuery::current());

    // The section go-to list works at once.
    m_fixture.dialogs().clear();
    m_window->cmbGoto_Click(6);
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
    QCOMPARE(RowsOf(m_window), (IdList{1, 3, 12}));
    QCOMPARE(CurrentId(m_window), 1);
}

void QueryTest::unQueryWithoutAQueryReloadsTheFirstPage()
{
    QVERIFY(GoToSection(m_window, 7));
    QTest::mouseClick(m_window->cmdQuery(1), Qt::LeftButton);
    QCOMPARE(CurrentId(m_window), 1);
    QCOMPARE(m_window->datMain().recordSource(), QStringLiteral("tblMain"));
    QVERIFY(!QueryActive);
    QVERIFY(m_window->txtMain()->text().startsWith(QStringLiteral("I. ")));
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
}

void QueryTest::unQueryEndsTheQuery()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("justice")});
    pressOk(dialog);
    QVERIFY(QueryActive);
    QVERIFY(GoToSection(m_window, 8));
    QTest::mouseClick(m_window->cmdQuery(1), Qt::LeftButton);
    QVERIFY(!QueryActive);
    QCOMPARE(m_window->datMain().recordSource(), QStringLiteral("tblMain"));
    QCOMPARE(RowsOf(m_window).size(), SearchFixtureRows().size());
    QCOMPARE(CurrentId(m_window), 1);
}

void QueryTest::clearFormEmptiesTheBoxesAndShowsOr()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {"a", "b", "c", "d", "e", "f", "g"});
    QTest::mouseClick(dialog->cmdQuery(1), Qt::LeftButton);
    for (int i = 0; i < QueryBoxCount; ++i)
        QCOMPARE(dialog->txtQuery(i)->text(), QString());
    for (int i = 0; i < QueryConnectorCount; ++i)
        QCOMPARE(dialog->cboAndOr(i)->currentText(), QStringLiteral("OR"));
    QCOMPARE(frmQuery::current(), dialog);
    QCOMPARE(QueryTexts[0], QString()); // the texts of the run change when it closes
}

void QueryTest::reopeningKeepsTheTextsOnly()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {"one", "", "three", "", "", "", "seven"}, QStringLiteral("OOOOOO"));
    dialog->chkHeader()->setChecked(true);
    QPointer<frmQuery> first = dialog;
    QTest::mouseClick(dialog->cmdQuery(2), Qt::LeftButton);
    QTRY_VERIFY(!frmQuery::current());
    QTRY_VERIFY(QApplication::activeWindow() == m_window);
    QCOMPARE(m_window->datMain().recordSource(), QStringLiteral("tblMain"));
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
    QTRY_VERIFY(!first);

    dialog = openQuery();
    QVERIFY(dialog);
    QCOMPARE(dialog->txtQuery(0)->text(), QStringLiteral("one"));
    QCOMPARE(dialog->txtQuery(1)->text(), QString());
    QCOMPARE(dialog->txtQuery(2)->text(), QStringLiteral("three"));
    QCOMPARE(dialog->txtQuery(6)->text(), QStringLiteral("seven"));
    for (int i = 0; i < QueryConnectorCount; ++i)
        QCOMPARE(dialog->cboAndOr(i)->currentText(), QStringLiteral("AND"));
    QVERIFY(!dialog->chkHeader()->isChecked());
}

void QueryTest::returnsToTheFrontWhenAnotherWindowIsActivated()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {"one", "two"}, QStringLiteral("O"));
    dialog->chkHeader()->setChecked(true);
    QPointer<frmQuery> first = dialog;

    m_window->activateWindow();
    QTRY_VERIFY(frmQuery::current() && frmQuery::current() != first.data());
    frmQuery* again = frmQuery::current();
    QTRY_VERIFY(again->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(again));
    QCOMPARE(again->txtQuery(0)->text(), QStringLiteral("one"));
    QCOMPARE(again->txtQuery(1)->text(), QStringLiteral("two"));
    QCOMPARE(again->cboAndOr(0)->currentText(), QStringLiteral("AND"));
    QVERIFY(!again->chkHeader()->isChecked());
    QTRY_VERIFY(!first);
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
}

void QueryTest::itsOwnMessageBoxesDoNotRebuildIt()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {QString(), QStringLiteral("grace")}, QStringLiteral("OO"));
    auto* boxes = new RealMessageBoxes;
    std::unique_ptr<Dialogs> scripted = setDialogs(std::unique_ptr<Dialogs>(boxes));
    pressOk(dialog);
    const int shown = boxes->shown;
    const bool wasActive = boxes->shownActive;
    setDialogs(std::move(scripted));
    QCOMPARE(shown, 1);
    QVERIFY(wasActive);
    QTest::qWait(0);
    QCOMPARE(frmQuery::current(), dialog);
    QCOMPARE(dialog->cboAndOr(0)->currentText(), QStringLiteral("OR"));
    QCOMPARE(dialog->cboAndOr(1)->currentText(), QStringLiteral("OR"));
}

void QueryTest::twoWindowsInFrontDoNotFightForever()
{
    frmQuery* dialog = openQuery();
    QVERIFY(dialog);
    fill(dialog, {QStringLiteral("kept")});
    // Another window that takes the front back whenever it loses it.
    QWidget other;
    other.setObjectName(QStringLiteral("otherWindow"));
    int otherReturns = 0;
    QObject::connect(new ActivationWatcher(&other), &ActivationWatcher::otherWindowActivated,
                     &other, [&] {
                         ++otherReturns;
                         other.raise();
                         other.activateWindow();
                     });
    other.show();
    other.activateWindow();
    QTRY_VERIFY(otherReturns >= 1 && QApplication::activeWindow() == &other);
    for (int pass = 0; pass < 50; ++pass)
        QCoreApplication::processEvents();
    const int settled = otherReturns;
    for (int pass = 0; pass < 50; ++pass)
        QCoreApplication::processEvents();
    QCOMPARE(otherReturns, settled);
    QVERIFY(settled <= 4);
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&other));
    // The dialog is still open behind it, with its texts.
    QVERIFY(frmQuery::current());
    QCOMPARE(frmQuery::current()->txtQuery(0)->text(), QStringLiteral("kept"));

    // Once the reader acts again, the dialog comes back to the front.
    other.close();
    QTest::mouseClick(m_window->txtMain()->viewport(), Qt::LeftButton);
    m_window->activateWindow();
    QTRY_VERIFY(frmQuery::current() && QApplication::activeWindow() == frmQuery::current());
}

void QueryTest::engineErrorKeepsTheDialogOpen()
{
    QCOMPARE(ExecuteOnBook(m_fixture.bookPath(), "ALTER TABLE tblMain RENAME TO tblAway"),
             QString());
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("grace")});
    pressOk(dialog);

    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    const MessageCall call = m_fixture.dialogs().messages.first();
    const QString prefix = QStringLiteral("Error in Displaying Query: \n\n");
    QVERIFY2(call.text.startsWith(prefix) && call.text.size() > prefix.size(),
             qPrintable(call.text));
    QVERIFY(call.text.contains(QStringLiteral("tblMain")));
    QCOMPARE(call.title, ApplicationTitle);
    QCOMPARE(call.icon, MessageIcon::None);
    QCOMPARE(call.buttons, MessageButtons::Ok);
    QCOMPARE(frmQuery::current(), dialog);
    QCOMPARE(dialog->txtQuery(0)->text(), QStringLiteral("grace"));
    QVERIFY(QueryActive);
    QVERIFY(m_window->datMain().recordSource().contains(QStringLiteral("'*grace*'")));

    // With the table back, UnQuery gives the whole book again.
    QCOMPARE(ExecuteOnBook(m_fixture.bookPath(), "ALTER TABLE tblAway RENAME TO tblMain"),
             QString());
    QTest::mouseClick(dialog->cmdQuery(2), Qt::LeftButton);
    QTest::mouseClick(m_window->cmdQuery(1), Qt::LeftButton);
    QVERIFY(!QueryActive);
    QCOMPARE(m_window->datMain().recordSource(), QStringLiteral("tblMain"));
    QCOMPARE(CurrentId(m_window), 1);
    QCOMPARE(RowsOf(m_window).size(), SearchFixtureRows().size());
}

void QueryTest::headerIndexBoxReportsTheCountUntilTheIndexIsThere()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("justice")});
    dialog->chkHeader()->setChecked(true);
    pressOk(dialog);
    QCOMPARE(m_fixture.dialogs().messageTexts(), QStringList{countMessage(3)});
    QCOMPARE(CurrentId(m_window), 2);

    int opened = 0;
    IdList listed;
    QWidget index; // stands for the headers index, which takes the activation
    index.setObjectName(QStringLiteral("headersIndex"));
    HeadersIndexOpener() = [&] {
        ++opened;
        listed = RowsOf(m_window);
        index.show();
        index.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&index));
    };
    m_fixture.dialogs().clear();
    dialog = openQuery();
    dialog->chkHeader()->setChecked(true);
    fill(dialog, {QStringLiteral("grace")});
    pressOk(dialog);
    QCOMPARE(opened, 1);
    QCOMPARE(listed, (IdList{1, 3, 12}));
    QCOMPARE(m_fixture.dialogs().messages.size(), 0);
    QCOMPARE(CurrentId(m_window), 1);
    // Its own index does not bring the dialog back.
    QCoreApplication::processEvents();
    QVERIFY(!frmQuery::current());
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&index));
    HeadersIndexOpener() = nullptr;
}

void QueryTest::enterPressesOkAndEscapeCancels()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("mercy")});
    dialog->txtQuery(0)->setFocus();
    QTRY_VERIFY(dialog->txtQuery(0)->hasFocus());
    QTest::keyClick(dialog->txtQuery(0), Qt::Key_Return);
    QCOMPARE(RowsOf(m_window), (IdList{2, 8, 11}));
    QTRY_VERIFY(!frmQuery::current());

    dialog = openQuery();
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!frmQuery::current());
    QTRY_VERIFY(QApplication::activeWindow() == m_window);
    QCOMPARE(RowsOf(m_window), (IdList{2, 8, 11}));
}

void QueryTest::enteringABoxSelectsItsText()
{
    frmQuery* dialog = openQuery();
    fill(dialog, {QStringLiteral("first"), QStringLiteral("second")});
    QLineEdit* box = dialog->txtQuery(1);
    box->setCursorPosition(2);
    // Qt itself selects a line edit's text only when it is entered by Tab.
    box->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(box->selectedText(), QStringLiteral("second"));
    QCOMPARE(box->selectionStart(), 0);
}

QTEST_MAIN(QueryTest)
#include "tst_query.moc"
