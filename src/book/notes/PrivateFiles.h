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

// Writes bytes as a new 0600 file at path (nothing may be there yet), flushed
// to the disk and read back whole: empty on success, else why not; on failure
// no file is left at path.
QString WriteCheckedFile(const QString& path, const QByteArray& bytes);

// Writes bytes to path as a 0600 file: WriteCheckedFile into path.part (one
// left by a write cut short is removed first), then renamed over path and the
// folder flushed. A write cut short (a full disk, a kill) never takes the
// name. Returns an empty string, or what went wrong.
QString WritePrivateFile(const QString& path, const QByteArray& bytes);

// Flushes the file's bytes to the disk: whether it could.
bool SyncFile(const QString& path);

// Flushes the folder's entries (a rename into it) to the disk.
void SyncFolder(const QString& folder);

} // namespace orisande
