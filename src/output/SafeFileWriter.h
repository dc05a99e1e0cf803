#pragma once

#include <QByteArray>
#include <QString>

namespace orisande {

// Writes the bytes as the whole content of the file at path, or nothing at
// all: they go to a temporary file beside it that is renamed into place, so a
// failure leaves an earlier file exactly as it was and no partial file behind.
// Returns an empty string on success, else the reason.
QString WriteFileWhole(const QString& path, const QByteArray& bytes);

// The message the reader sees when a confirmed write failed.
QString WriteFailureMessage(const QString& path, const QString& reason);

} // namespace orisande
