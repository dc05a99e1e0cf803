// The main window's File, View and Tools entries that lead to the export, the
// text window, the printer and the Feast wizard.
#include "common/Cp1252.h"
#include "common/ui/TextBox.h"
#include "feast/ui/frmFeast.h"
#include "output/ui/frmTempWindow.h"
#include "shell/ui/frmMain.h"
#include "support/Cp1252Text.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace orisande;
using orisande::test::MainWindowFixture;

class MainCommandsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    void cleanup() { m_fixture.tearDown(); }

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
        QCOMPARE(file.readAll(), test::EncodeCp1252(expected));
        QVERIFY(m_fixture.dialogs().messages.isEmpty()); // nothing became "?"
    }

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
        QTRY_VERIFY((textWindow = findTopLevel<frmTempWindow>()) != nullptr);
        auto* box = textWindow->findChild<QPlainTextEdit*>(QStringLiteral("txtTempWindow"));
        QVERIFY(box);
        QCOMPARE(box->toPlainText(), test::txtMain(window)->text().replace(QStringLiteral("\r\n"),
                                                                           QStringLiteral("\n")));
    }

    void printCancelledPrintsNothing()
    {
        frmMain* window = m_fixture.start(MainWindowFixture::SimpleRows(5));
        QVERIFY(window);

        test::press(Qt::Key_P, Qt::ControlModifier);

        QCOMPARE(m_fixture.dialogs().printRequests, 1);
        QVERIFY(m_fixture.dialogs().messages.isEmpty());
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
        QCOMPARE(window->windowTitle(), captionBefore);
    }

private:
    template <typename Window> static Window* findTopLevel()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
                return window;
        }
        return nullptr;
    }

    MainWindowFixture m_fixture;
};

QTEST_MAIN(MainCommandsTest)
#include "tst_maincommands.moc"
