/*
 * Names the backups in a folder, finds the healthy ones, words the advice for restoring them and
 * removes old ones. HealthyBackups is the base: the file name decides the kind, the kind decides
 * the check, and the result is sorted by the time made. The choice of the newest backup and the
 * rotation both walk that list from its end. Nothing is remembered between calls, so each one
 * reads the folder again. A file that fails its check is left out of the list, so it is neither
 * offered for a restore nor removed by the rotation.
 */
#include "book/notes/BackupFiles.h"

#include "book/notes/BackupRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace orisande {
namespace {

const QString RecordSuffix = QStringLiteral(".sum");
// The length is given because the header's sixteenth byte is a zero, at which a plain C string
// would end.
const QByteArray SqliteHeader("SQLite format 3\0", 16);

bool hasSqliteHeader(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(SqliteHeader.size()) == SqliteHeader;
}

// Comparing the size with the record finds a copy that was cut short without reading it whole. The
// time made comes from the record, so touching the file does not change its place in the order.
std::optional<BackupFile> healthyFullCopy(const QString& path, const QDate& day)
{
    const auto record = ReadFullCopyRecord(FullCopyRecordPath(path));
    if (!record || QFileInfo(path).size() != record->size || !hasSqliteHeader(path))
        return std::nullopt;
    return BackupFile{path, BackupKind::FullCopy, record->made, day, record->bodies};
}

// This kind has no record to read, so the file's own time stands for when it was made, and the
// checksum of the bodies stays empty.
std::optional<BackupFile> healthyDatedCopy(const QString& path, const QDate& day)
{
    if (!hasSqliteHeader(path))
        return std::nullopt;
    return BackupFile{path, BackupKind::DatedCopy, QFileInfo(path).lastModified(), day, {}};
}

std::optional<BackupFile> healthySnapshot(const QString& path, const QDate& day)
{
    const auto snapshot = ReadNotesSnapshot(path);
    if (!snapshot)
        return std::nullopt;
    return BackupFile{path, BackupKind::NotesSnapshot, snapshot->made, day, snapshot->bodies};
}

// The day in a name made of prefix, "YYYY-MM-DD", then rest, else an invalid date.
QDate dayIn(const QString& name, QLatin1StringView prefix, QLatin1StringView suffix)
{
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return {};
    // The prefixes end in "-" and the suffixes start with ".", so the two cannot overlap. Only the
    // first ten characters of the middle are read as the day; what follows them is left to the
    // caller, which must check the name's length or its time part.
    const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    return QDate::fromString(middle.left(10), Qt::ISODate);
}

// Empty text is refused, which is what turns away a full copy's name that ends in a bare "-" after
// the time.
bool allDigits(QStringView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.isDigit(); });
}

// A full copy's name holds the day and the time: "-HHmmss", maybe "-N".
bool isFullCopyTime(const QString& name)
{
    // after "Veldrona-full-YYYY-MM-DD", before ".mdb"
    const QStringView rest = QStringView(name).mid(24, name.size() - 24 - 4);
    // "Veldrona-full-2024-03-05-101500.mdb" leaves "-101500", 7 characters; "-101500-2" passes
    // too. The digits are not checked to be a real time. The name must already have given a valid
    // day, or the cut at 24 would not fall after it.
    if (rest.size() < 7 || rest[0] != QLatin1Char('-') || !allDigits(rest.mid(1, 6)))
        return false;
    return rest.size() == 7 || (rest[7] == QLatin1Char('-') && allDigits(rest.mid(8)));
}

std::optional<BackupFile> healthyBackup(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    const QLatin1StringView mdb(".mdb");
    if (const QDate day = dayIn(name, QLatin1StringView("Veldrona-full-"), mdb);
        day.isValid() && isFullCopyTime(name))
        return healthyFullCopy(path, day);
    // 23 is 9 for the prefix, 10 for the day and 4 for the suffix; the 29 below is 15, 10 and 4. A
    // full copy's name gives no day here, because "full-" stands where the year should be.
    if (const QDate day = dayIn(name, QLatin1StringView("Veldrona-"), mdb);
        day.isValid() && name.size() == 23)
        return healthyDatedCopy(path, day);
    if (const QDate day =
            dayIn(name, QLatin1StringView("Veldrona-notes-"), QLatin1StringView(".txt"));
        day.isValid() && name.size() == 29)
        return healthySnapshot(path, day);
    return std::nullopt;
}

// The path settles equal times, so the order does not depend on how the sort treats ties.
bool madeEarlier(const BackupFile& a, const BackupFile& b)
{
    if (a.made != b.made)
        return a.made < b.made;
    return a.path < b.path;
}

void removeBackup(const BackupFile& backup)
{
    QFile::remove(backup.path);
    if (backup.kind == BackupKind::FullCopy)
        QFile::remove(FullCopyRecordPath(backup.path));
}

} // namespace

QString QuotedForShell(const QString& word)
{
    // An empty word must be quoted, or the shell would see no argument at all. Inside single
    // quotes only the quote itself needs care: it's becomes 'it'\''s', which closes the quotes,
    // adds an escaped one and opens them again.
    const bool plain = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar ch) {
        return ch.isLetterOrNumber() || QStringView(u"/._-+:,@%").contains(ch);
    });
    if (plain)
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString BackupFolder(const QString& userDataFolder)
{
    return QDir(userDataFolder).filePath(QStringLiteral("backups"));
}

QString BackupFileName(const QDate& day)
{
    return QStringLiteral("Veldrona-") + day.toString(Qt::ISODate) + QStringLiteral(".mdb");
}

// The local time is used for the day as well as the hour, and the pattern must stay in step with
// dayIn and isFullCopyTime, which read the name back.
QString FullCopyFileName(const QDateTime& made)
{
    return QStringLiteral("Veldrona-full-") +
           made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
           QStringLiteral(".mdb");
}

QString NotesSnapshotFileName(const QDate& day)
{
    return QStringLiteral("Veldrona-notes-") + day.toString(Qt::ISODate) + QStringLiteral(".txt");
}

QString FullCopyRecordPath(const QString& fullCopy)
{
    return fullCopy + RecordSuffix;
}

QVector<BackupFile> HealthyBackups(const QString& folder)
{
    QVector<BackupFile> backups;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("Veldrona-*")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (auto backup = healthyBackup(folder, name))
            backups.append(std::move(*backup));
    }
    std::sort(backups.begin(), backups.end(), madeEarlier);
    return backups;
}

QVector<BackupFile> HealthyFullCopies(const QString& folder)
{
    QVector<BackupFile> copies;
    const QVector<BackupFile> backups = HealthyBackups(folder);
    for (auto it = backups.crbegin(); it != backups.crend(); ++it) {
        if (it->kind != BackupKind::NotesSnapshot)
            copies.append(*it);
    }
    return copies;
}

std::optional<BackupFile> NewestHealthyBackup(const QString& folder)
{
    const QVector<BackupFile> backups = HealthyBackups(folder);
    // With a full or dated copy anywhere in the list, the loop below returns the newest entry at
    // once. With snapshots alone it passes over them all and nothing is returned.
    const bool fullCopyThere = std::any_of(backups.begin(), backups.end(), [](const BackupFile& b) {
        return b.kind != BackupKind::NotesSnapshot;
    });
    for (auto it = backups.crbegin(); it != backups.crend(); ++it) {
        if (it->kind != BackupKind::NotesSnapshot || fullCopyThere)
            return *it;
    }
    return std::nullopt;
}

QString NewestHealthyBackupAdvice(const QString& folder)
{
    const std::optional<BackupFile> newest = NewestHealthyBackup(folder);
    if (!newest)
        return QStringLiteral("There is no healthy backup of it in \"%1\".")
            .arg(QDir::toNativeSeparators(folder));
    // Both values go in through one call of arg, so a "%2" inside the path is not taken for a
    // place to fill.
    return QStringLiteral("The newest healthy backup is \"%1\". To restore it, close Orisande "
                          "and run: %2")
        .arg(QDir::toNativeSeparators(newest->path), RestoreCommand(*newest));
}

// The folder is captured by value, so the function may outlive the string it was made from.
RestoreAdvice NewestHealthyBackupAdviceIn(const QString& folder)
{
    return [folder] { return NewestHealthyBackupAdvice(folder); };
}

// Two full copies can bear the same day, so a full copy goes by its whole path, quoted because it
// becomes part of a command line.
QString RestoreArgument(const BackupFile& backup)
{
    if (backup.kind == BackupKind::FullCopy)
        return QuotedForShell(QDir::toNativeSeparators(backup.path));
    return backup.day.toString(Qt::ISODate);
}

QString RestoreCommand(const BackupFile& backup)
{
    return QStringLiteral("orisande --restore-backup ") + RestoreArgument(backup);
}

// justMade is compared as text, so it must be spelled as QDir::filePath gives it for this folder.
void RotateBackups(const QString& folder, const QDateTime& now, const QString& justMade)
{
    const QDateTime oldest = now.addDays(-KeptSnapshotDays);
    const QVector<BackupFile> backups = HealthyBackups(folder);
    int fullCopiesKept = 0;
    bool verifiedCopyThere = false;
    // Newest first, so that the count of full copies is used up by the newest. If the clock went
    // back and the copy just made sorts behind two others, it is still kept, and three remain. A
    // snapshot made exactly KeptSnapshotDays ago stays.
    for (auto it = backups.crbegin(); it != backups.crend(); ++it) {
        const bool keep = it->path == justMade;
        switch (it->kind) {
        case BackupKind::NotesSnapshot:
            if (!keep && it->made < oldest)
                removeBackup(*it);
            break;
        case BackupKind::FullCopy:
            verifiedCopyThere = true;
            if (keep || fullCopiesKept < KeptFullCopies)
                ++fullCopiesKept;
            else
                removeBackup(*it);
            break;
        case BackupKind::DatedCopy:
            break;
        }
    }
    // This needs a second pass: a dated copy may be newer than the full copies, and the walk above
    // knows whether there is one only at its end. Dated copies do not use up the count of full
    // copies.
    for (const BackupFile& backup : backups) {
        if (backup.kind == BackupKind::DatedCopy && verifiedCopyThere && backup.made < oldest &&
            backup.path != justMade)
            removeBackup(backup);
    }
}

} // namespace orisande
