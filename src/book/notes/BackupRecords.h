#pragma once

#include "book/file/BookNotes.h"

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace orisande {

// The two small files the backups are known by, each a few lines of text
// sealed with a checksum of everything before its last line
// ("checksum <SHA-256 in hex>"), so that a file damaged or cut short is
// never taken for one.

// The day's notes: the ID and note of every row that has one, as they were
// before the day's first note write, and the checksum of the bodies of the
// book they belong to (empty when not known yet).
struct NotesSnapshot
{
    QDateTime made;
    QByteArray bodies;
    NotedRowList notes;
};

// What the full copy beside it was checked for when it was made: the time,
// the checksum of its bodies and its size in bytes.
struct FullCopyRecord
{
    QDateTime made;
    QByteArray bodies;
    qint64 size = 0;
};

QByteArray EncodeNotesSnapshot(const NotesSnapshot& snapshot);
// Nothing when the bytes are not a whole, sound snapshot.
std::optional<NotesSnapshot> DecodeNotesSnapshot(const QByteArray& bytes);
std::optional<NotesSnapshot> ReadNotesSnapshot(const QString& path);

QByteArray EncodeFullCopyRecord(const FullCopyRecord& record);
std::optional<FullCopyRecord> DecodeFullCopyRecord(const QByteArray& bytes);
std::optional<FullCopyRecord> ReadFullCopyRecord(const QString& path);

} // namespace orisande
