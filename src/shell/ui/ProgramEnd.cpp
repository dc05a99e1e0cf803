#include "shell/ui/ProgramEnd.h"

#include "shell/ui/frmMain.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace orisande {

void ProgramEnd::EndAsExit(const QPointer<frmMain>& window)
{
    m_requested = true;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // A message box waits for a reader who has gone; once its wait is
        // over, the end goes on (another box may be next).
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, this, [this, window] { EndAsExit(window); });
        return;
    }
    if (window && window->isStarted())
        window->EndQuietly();
}

} // namespace orisande
