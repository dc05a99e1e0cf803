/*
 * Turns notes snapshots and the records of full copies into small text files and back. Each has a
 * heading, "key value" lines in a fixed order, and a last line with the checksum of everything
 * before it. Encoders end with seal; decoders start with unseal, so they parse only text whose
 * checksum holds, and still check its shape. Lines are found by their position, so an encoder and
 * its decoder must change together. A failure at any step gives no value, not a partly filled one.
 */
#include "book/notes/BackupRecords.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>

namespace orisande {
namespace {

// The headings are compared whole, so changing one makes the files already written under it
// unreadable.
const QByteArray SnapshotHeading = "Orisande notes snapshot 1";
const QByteArray RecordHeading = "Orisande full copy 1";
const QByteArray ChecksumKey = "checksum ";
// A snapshot or record larger than this is no file of ours.
constexpr qint64 LargestRecord = qint64(1) << 30;

QByteArray checksumOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The text must end with a line break, since unseal finds the checksum as the last line.
QByteArray seal(const QByteArray& text)
{
    return text + ChecksumKey + checksumOf(text) + '\n';
}

// The lines before the checksum line, when the checksum holds.
std::optional<QList<QByteArray>> unseal(const QByteArray& bytes)
{
    if (!bytes.endsWith('\n'))
        return std::nullopt;
    // The search starts before the final line break, so it finds the one that ends the line above.
    // For "a\n" followed by the checksum line, last is 2 and the text is "a\n". With no earlier
    // break, last is 0 and the text is empty.
    const qsizetype last = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    const QByteArray text = bytes.left(last);
    if (bytes.mid(last) != ChecksumKey + checksumOf(text) + '\n')
        return std::nullopt;
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // after the last line break
    return lines;
}

// UTC keeps the instant the same when the file is read in another time zone.
QByteArray timeText(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toLatin1();
}

// The value of "key value" at lines[index], when the key is that.
std::optional<QByteArray> valueOf(const QList<QByteArray>& lines, qsizetype index,
                                  const QByteArray& key)
{
    if (index >= lines.size() || !lines[index].startsWith(key + ' '))
        return std::nullopt;
    return lines[index].mid(key.size() + 1);
}

std::optional<QDateTime> timeOf(const QByteArray& text)
{
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// The "-" marks an unknown checksum. It cannot be mistaken for a real one, which is hexadecimal,
// and bodiesOf turns it back into an empty value.
QByteArray bodiesText(const QByteArray& bodies)
{
    return bodies.isEmpty() ? QByteArray("-") : bodies;
}

QByteArray bodiesOf(const QByteArray& text)
{
    return text == "-" ? QByteArray() : text;
}

std::optional<QByteArray> readSmallFile(const QString& path)
{
    QFile file(path);
    // The size is tested before reading, so a huge file is not loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > LargestRecord)
        return std::nullopt;
    return file.readAll();
}

} // namespace

QByteArray EncodeNotesSnapshot(const NotesSnapshot& snapshot)
{
    QByteArray text = SnapshotHeading + '\n';
    text += "made " + timeText(snapshot.made) + '\n';
    text += "bodies " + bodiesText(snapshot.bodies) + '\n';
    text += "notes " + QByteArray::number(snapshot.notes.size()) + '\n';
    // Base64 holds no space or line break, so any note stays on one line with a single space in
    // it: the note "Hi" of row 7 becomes "7 SGk=". An empty note leaves "7 ", which still splits
    // into two fields.
    for (const NotedRow& row : snapshot.notes)
        text += QByteArray::number(row.id) + ' ' + row.note.toBase64() + '\n';
    return seal(text);
}

std::optional<NotesSnapshot> DecodeNotesSnapshot(const QByteArray& bytes)
{
    const auto lines = unseal(bytes);
    // The list may be empty here, and value(0) then gives an empty line, where an index would be
    // out of range.
    if (!lines || lines->value(0) != SnapshotHeading)
        return std::nullopt;
    const auto made = valueOf(*lines, 1, "made");
    const auto bodies = valueOf(*lines, 2, "bodies");
    const auto count = valueOf(*lines, 3, "notes");
    if (!made || !bodies || !count)
        return std::nullopt;
    NotesSnapshot snapshot;
    const auto time = timeOf(*made);
    bool countRead = false;
    const qsizetype notes = count->toLongLong(&countRead);
    // Four lines come before the notes, so three notes make seven lines in all.
    if (!time || !countRead || notes != lines->size() - 4)
        return std::nullopt;
    snapshot.made = *time;
    snapshot.bodies = bodiesOf(*bodies);
    for (qsizetype i = 4; i < lines->size(); ++i) {
        const QList<QByteArray> fields = lines->at(i).split(' ');
        bool idRead = false;
        const qint64 id = fields.value(0).toLongLong(&idRead);
        if (fields.size() != 2 || !idRead)
            return std::nullopt;
        // Without this option Qt would skip characters that are not Base64 and return a changed
        // note.
        const auto note =
            QByteArray::fromBase64Encoding(fields[1], QByteArray::AbortOnBase64DecodingErrors);
        if (!note)
            return std::nullopt;
        snapshot.notes.append({id, *note});
    }
    return snapshot;
}

std::optional<NotesSnapshot> ReadNotesSnapshot(const QString& path)
{
    const auto bytes = readSmallFile(path);
    return bytes ? DecodeNotesSnapshot(*bytes) : std::nullopt;
}

QByteArray EncodeFullCopyRecord(const FullCopyRecord& record)
{
    QByteArray text = RecordHeading + '\n';
    text += "made " + timeText(record.made) + '\n';
    text += "bodies " + bodiesText(record.bodies) + '\n';
    text += "size " + QByteArray::number(record.size) + '\n';
    // This line is written whatever the record holds, so encode a record only for a copy that
    // passed the check.
    text += "quick_check ok\n";
    return seal(text);
}

std::optional<FullCopyRecord> DecodeFullCopyRecord(const QByteArray& bytes)
{
    const auto lines = unseal(bytes);
    if (!lines || lines->size() != 5 || lines->value(0) != RecordHeading ||
        lines->value(4) != "quick_check ok")
        return std::nullopt;
    const auto made = valueOf(*lines, 1, "made");
    const auto bodies = valueOf(*lines, 2, "bodies");
    const auto size = valueOf(*lines, 3, "size");
    if (!made || !bodies || !size)
        return std::nullopt;
    const auto time = timeOf(*made);
    bool sizeRead = false;
    // The record is built before the time and size are tested; value_or fills in for a missing
    // time until the test below refuses it.
    FullCopyRecord record{time.value_or(QDateTime()), bodiesOf(*bodies),
                          size->toLongLong(&sizeRead)};
    if (!time || !sizeRead)
        return std::nullopt;
    return record;
}

std::optional<FullCopyRecord> ReadFullCopyRecord(const QString& path)
{
    // A file that cannot be read and one that does not decode look the same to the caller.
    const auto bytes = readSmallFile(path);
    return bytes ? DecodeFullCopyRecord(*bytes) : std::nullopt;
}

} // namespace orisande
