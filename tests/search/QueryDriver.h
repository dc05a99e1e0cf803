#pragma once

#include "SearchFixtureBook.h"
#include "search/ui/QueryCommands.h"
#include "search/ui/frmQuery.h"
#include "shell/ui/frmMain.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace orisande::test {

inline QString QueryCountMessage(int count)
{
    return QStringLiteral("Query Results:\r\n\r\nThere were ") + QString::number(count) +
           QStringLiteral(" paragraph/sections found.\r\n\r\nTo see a nice list of their headers "
                          "choose the VIEW menu then the HEADERS INDEX option.");
}

// The main window on the search fixture book, and the query dialog driven
// through its buttons.
class QueryDriver
{
public:
    frmMain* start()
    {
        m_window = m_fixture.start(SearchFixtureRows());
        if (m_window)
            m_fixture.dialogs().clear();
        return m_window;
    }
    void stop() { m_fixture.tearDown(); }

    // "&Query" in the main window.
    frmQuery* openQuery()
    {
        QTest::mouseClick(test::cmdQuery(m_window, 0), Qt::LeftButton);
        frmQuery* dialog = test::OpenWindow<frmQuery>(QStringLiteral("frmQuery"));
        if (dialog && !QTest::qWaitForWindowActive(dialog))
            qWarning("the query dialog did not become active");
        return dialog;
    }
    // The boxes from the list (the rest emptied); connectors: A for AND, O for OR.
    static void fill(frmQuery* dialog, const QStringList& boxes,
                     const QString& connectors = QString())
    {
        for (int i = 0; i < QueryBoxCount; ++i)
            dialog->txtQuery(i)->setText(i < boxes.size() ? boxes.at(i) : QString());
        for (int i = 0; i < connectors.size(); ++i)
            dialog->cboAndOr(i)->setCurrentIndex(connectors.at(i) == QLatin1Char('O') ? 1 : 0);
    }
    static void pressOk(frmQuery* dialog)
    {
        QTest::mouseClick(dialog->cmdQuery(0), Qt::LeftButton);
    }

protected:
    MainWindowFixture m_fixture;
    frmMain* m_window = nullptr;
};

} // namespace orisande::test
