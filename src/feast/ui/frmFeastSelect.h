#pragma once

#include <QDialog>
#include <QVector>

class QListWidget;
class QPushButton;

namespace orisande {

class frmFeast;

// The list of the sections the theme search found, one line each, from which
// the reader picks the writings for the Feast (several lines at once).
class frmFeastSelect final : public QDialog
{
    Q_OBJECT

public:
    explicit frmFeastSelect(frmFeast& wizard);
    Q_DISABLE_COPY_MOVE(frmFeastSelect)

    // Fills the list from the wizard's record set, at most 500 lines.
    void SetupFeastSelect();
    // The record ID of each line.
    const QVector<qint64>& listIds() const { return ListIDs; }

protected:
    // Esc answers like Cancel.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdFeastSelectClick(int index);

    frmFeast& m_wizard;
    QListWidget* lstFeast = nullptr;
    QPushButton* cmdFeastSelect[2] = {};
    QVector<qint64> ListIDs;
};

} // namespace orisande
