#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace orisande {

class Dialogs;

enum class SaveOutcome
{
    Cancelled, // the save dialog was cancelled
    Declined,  // No to the overwrite question
    Failed,    // the write failed; the reader has been told
    Written
};

struct SaveResult
{
    SaveOutcome outcome = SaveOutcome::Cancelled;
    QString path; // the chosen name, as the reader gave it
};

// Asks for a text file name (in the reader's home folder, with the one text
// filter and this title), asks before replacing a file that exists, and
// writes the bytes whole or not at all. A failed write is reported.
SaveResult SaveTextFile(Dialogs& dialogs, QWidget* parent, const QString& dialogTitle,
                        const QByteArray& bytes);

} // namespace orisande
