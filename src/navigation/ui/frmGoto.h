#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace orisande {

class NavigationHost;

// The go-to-page dialog: goes to the first section that begins on a page of
// the printed book. Not modal, but it comes back to the front (with a beep)
// whenever another window of the program takes the activation.
class frmGoto final : public QDialog
{
    Q_OBJECT

public:
    // Searches the record set of reader's window, its parent.
    explicit frmGoto(NavigationHost& reader);
    Q_DISABLE_COPY_MOVE(frmGoto)

    QComboBox* cmbPage() const { return m_cmbPage; }
    QPushButton* cmdGoto(int index) const { return m_cmdGoto[index]; }

    void cmdGoto_Click(int index);
    // Esc, closing the window and "&Cancel".
    void reject() override;

private:
    void returnToFront();

    NavigationHost& m_reader;
    QComboBox* m_cmbPage = nullptr;
    QPushButton* m_cmdGoto[2] = {};
};

} // namespace orisande
