#pragma once

// Reading and writing whole files in tests.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace orisande::test {

// The whole file, or "<unreadable>" when it cannot be read, so that a missing
// file never passes for an empty one.
inline QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

// Replaces the file's content; false when it cannot be written whole.
inline bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// SHA-256 of the file's content; empty when it cannot be read.
inline QByteArray FileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The permission bits of the file or folder (0600, 0755), as ls shows them; -1
// when it is not there.
inline int FileMode(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace orisande::test
