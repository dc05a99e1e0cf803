#pragma once

#include <QByteArray>
#include <QString>

namespace orisande {

// Writes bytes to the target the reader named for --backup-notes: "-" is the
// standard output; a named pipe or a character device is written through as
// it is, never replaced; a regular file (or a link to one) is replaced whole,
// by way of a temporary file, and keeps its mode; a new file is made 0600
// (the notes are the reader's own). Empty on success, else why not.
QString WriteBackupTarget(const QString& target, const QByteArray& bytes);

} // namespace orisande
