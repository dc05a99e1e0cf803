#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace orisande {

// Whether a dialog that keeps itself in front may take the front back once
// more. Two such dialogs open at once would take it from each other without
// end; a run of returns that follow each other within a second, with no key
// or mouse button of the reader in between, stops after three. The main
// window holds the one guard of its dialogs, which outlives each of them.
class FrontReturnGuard final : public QObject
{
public:
    FrontReturnGuard() = default;
    Q_DISABLE_COPY_MOVE(FrontReturnGuard)

    bool FrontReturnAllowed();

protected:
    // The reader's keys and mouse buttons, anywhere in the program.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_watching = false;
    bool m_readerActed = false;
    QElapsedTimer m_sinceLastReturn;
    int m_returnsInRun = 0;
};

} // namespace orisande
