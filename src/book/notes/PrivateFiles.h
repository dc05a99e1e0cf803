#pragma once

#include <QByteArray>
#include <QString>

namespace orisande {

// The reader's private files: 0600 files in 0700 folders, each written whole
// or not at all.

// Makes the folder (and those above it) when missing, and gives it the mode
// 0700. Returns an empty string, or what went wrong.
QString MakePrivateFolder(const QString& folder);

// Gives the file the mode 0600.
bool MakePrivateFile(const QString& path);

// Writes bytes to path as a 0600 file: into a new file beside it, flushed to
// the disk, read back and compared, then renamed over path. A write cut
// short (a full disk, a kill) never takes the name. Returns an empty string,
// or what went wrong.
QString WritePrivateFile(const QString& path, const QByteArray& bytes);

// Flushes the file's bytes to the disk: whether it could.
bool SyncFile(const QString& path);

// Flushes the folder's entries (a rename into it) to the disk.
void SyncFolder(const QString& folder);

} // namespace orisande
