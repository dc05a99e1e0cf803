/*
 * Takes one save from the file dialog to the disk: a name is chosen, a replacement confirmed, the
 * bytes written and a failure reported. Each early return leaves in the result how far the save
 * came, so a caller can tell a cancelled dialog from a refused overwrite or a failed write.
 */
#include "output/ui/SaveTextFile.h"

#include "common/FileExists.h"
#include "common/Titles.h"
#include "common/ui/Dialogs.h"
#include "output/OutputTexts.h"
#include "output/SafeFileWriter.h"

#include <QDir>

namespace orisande {

SaveResult SaveTextFile(Dialogs& dialogs, QWidget* parent, const QString& dialogTitle,
                        const QByteArray& bytes)
{
    SaveResult result;
    const SaveFileOptions options{TextFileFilter, QDir::homePath(), dialogTitle};
    const std::optional<QString> chosen = dialogs.saveFileName(parent, options);
    // An empty name counts as a cancel: the outcome keeps its default, Cancelled, and the path
    // stays empty.
    if (!chosen || chosen->isEmpty())
        return result;
    result.path = *chosen;
    if (FileExists(result.path) &&
        dialogs.message(parent, OverwriteQuestion, ProductTitle, MessageIcon::Question,
                        MessageButtons::YesNo) != MessageAnswer::Yes) {
        result.outcome = SaveOutcome::Declined;
        return result;
    }
    const QString error = WriteFileWhole(result.path, bytes);
    if (!error.isEmpty()) {
        dialogs.message(parent, WriteFailureMessage(result.path, error), ProductTitle,
                        MessageIcon::Exclamation);
        result.outcome = SaveOutcome::Failed;
        return result;
    }
    result.outcome = SaveOutcome::Written;
    return result;
}

} // namespace orisande
