#pragma once

#include <QWidget>

class QLabel;

namespace orisande {

class Banner;

// The splash window that covers the main window's load: borderless, above
// every other window, centred, with the product title on a banner.
class frmSplash final : public QWidget
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(frmSplash)

    QLabel* lblTitle() const { return m_lblTitle; }

private:
    Banner* m_picture = nullptr;
    QLabel* m_lblTitle = nullptr;
};

} // namespace orisande
