#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace orisande {

// The About box: names the product. It closes on "&Close", on Esc, and as
// soon as another window of the program takes the activation.
class frmAbout final : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(frmAbout)

    QLabel* lblTitle() const { return m_lblTitle; }
    QPushButton* cmdClose() const { return m_cmdClose; }

private:
    QLabel* m_lblTitle = nullptr;
    QPushButton* m_cmdClose = nullptr;
};

} // namespace orisande
