#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <limits>
#include <optional>

namespace orisande {

// The checks of a book file that a backup rests on. Each opens a read-only
// connection of its own, so it may run on a thread of its own, and ends
// soon once cancel is set.

struct BookFileCheck
{
    QByteArray bodies;             // the checksum of the bodies; empty when not read whole
    std::optional<QString> damage; // SQLite's words about damage found
    QString error;                 // why the file could not be read (in use, gone, cancelled)
};

// The checksum of every row's ID, page, numeral and body, in the order of
// the rows in the file, read a few rows at a time, so that no read holds the
// file for long (the program's own note writes would wait for it).
BookFileCheck ChecksumOfBodies(const QString& path, const std::atomic<bool>& cancel);

// PRAGMA quick_check, then the checksum of the bodies: for a full copy just
// made, never for the book (whose notes the reader is writing meanwhile).
BookFileCheck CheckBookCopy(const QString& path, const std::atomic<bool>& cancel);

} // namespace orisande
