#pragma once

#include "search/QueryBuilder.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace orisande {

class QueryHost;

// "Query to view only certain paragraphs": seven texts joined by AND / OR
// narrow the main window's record set to the paragraphs that contain them.
// One dialog at a time; it keeps itself in front of the program's other
// windows by closing and opening again when one of them becomes active.
class frmQuery final : public QDialog
{
    Q_OBJECT

public:
    // The "&Query" button of reader's window: shows the dialog, creating it
    // when it is not open.
    static frmQuery* Show(QueryHost& reader);

    ~frmQuery() override;
    Q_DISABLE_COPY_MOVE(frmQuery)

    // Applies the query to the main window (the "&OK" button).
    void DisplaySQLResults();
    // The query's SQL text; empty, after telling the reader, when box 0 is empty.
    QString MakeSQLString();
    // Reports the number of rows found by the query in force.
    void ShowNumberFound();

    QLineEdit* txtQuery(int index) const { return m_txtQuery.at(index); }
    QComboBox* cboAndOr(int index) const { return m_cboAndOr.at(index); }
    QCheckBox* chkHeader() const { return m_chkHeader; }
    QPushButton* cmdQuery(int index) const { return m_cmdQuery.at(index); }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmQuery(QueryHost& reader);
    void arrangeTabOrder();
    void cmdQuery_Click(int index);
    void clearForm();
    void returnToFront();
    QueryBoxTexts boxTexts() const;
    QueryConnectors connectors() const;

    QueryHost& m_reader;
    QGroupBox* m_frame = nullptr;
    std::array<QLineEdit*, QueryBoxCount> m_txtQuery{};
    std::array<QComboBox*, QueryConnectorCount> m_cboAndOr{};
    QCheckBox* m_chkHeader = nullptr;
    std::array<QPushButton*, 3> m_cmdQuery{};
    bool m_unloaded = false;
    bool m_applying = false; // the windows it opens while applying are its own doing
};

} // namespace orisande
