#pragma once

#include <QIcon>
#include <QWidget>

namespace orisande {

// The splash window's banner: an open book under rays of light on a deep blue
// ground, drawn to any size.
class Banner final : public QWidget
{
    Q_OBJECT

public:
    explicit Banner(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(Banner)

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The program's icon: the banner's open book on a blue square.
QIcon ProgramIcon();

} // namespace orisande
