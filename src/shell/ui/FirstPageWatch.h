#pragma once

#include <QObject>
#include <functional>

namespace orisande {

class frmMain;

// Runs `then` once, from the event loop, right after the main window has
// painted its first page. A child of the window.
class FirstPageWatch final : public QObject
{
public:
    FirstPageWatch(frmMain* window, std::function<void()> then);
    Q_DISABLE_COPY_MOVE(FirstPageWatch)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_then;
    bool m_watching = false;
    bool m_done = false;
};

} // namespace orisande
