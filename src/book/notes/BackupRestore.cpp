/*
 * Rebuilds a book from its backups and swaps the result into the book's place. chooseSource turns
 * the reader's choice into a RestoreSource, the first of its copies that passes CheckBookCopy is
 * copied to a ".restoring" file beside the book, and a snapshot's notes are then written over
 * those of the copy. The book keeps its name until checkRebuilt has passed that file, so a failure
 * up to there only needs the ".restoring" file removed. The swap itself is two renames, and
 * putBack undoes the first when the second fails.
 */
#include "book/notes/BackupRestore.h"

#include "book/file/BookDamage.h"
#include "book/file/BookDatabase.h"
#include "book/notes/BackupChecks.h"
#include "book/notes/BackupFiles.h"
#include "book/notes/BackupRecords.h"
#include "book/notes/PrivateFiles.h"
#include "book/sqlite/SqliteBackup.h"
#include "book/sqlite/SqliteConnection.h"
#include "book/sqlite/SqliteStatement.h"
#include "book/sqlite/SqliteTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace orisande {
namespace {

// SQLite finds these files by the database's name plus the suffix, so code that renames or deletes
// a book has to do the same to them.
const QStringList SqliteCompanions = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                      QStringLiteral("-shm")};

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Exit code 1 is for a source that cannot be used; both callers return before the rebuild begins.
RestoreOutcome unreadable(const QString& why)
{
    return {1, QStringLiteral("orisande: nothing was restored: ") + why};
}

RestoreOutcome unwritable(const QString& why)
{
    return {3, QStringLiteral("orisande: nothing was restored: ") + why};
}

// What the book is rebuilt from: a full copy, and maybe a day's notes.
struct RestoreSource
{
    QVector<BackupFile> copies; // to try in this order
    std::optional<BackupFile> snapshotFile;
    std::optional<NotesSnapshot> snapshot;
    QString error; // when nothing fits
};

// The full copies to rebuild a snapshot's day from: those of its bodies first.
QVector<BackupFile> copiesFor(const QString& folder, const QByteArray& bodies)
{
    // Both lists keep the order HealthyFullCopies gives. With copies A, B and C of which only C
    // has the snapshot's checksum, the result is C, A, B; with an empty checksum nothing matches
    // and it stays A, B, C.
    QVector<BackupFile> matching;
    QVector<BackupFile> others;
    for (const BackupFile& copy : HealthyFullCopies(folder))
        (!bodies.isEmpty() && copy.bodies == bodies ? matching : others).append(copy);
    return matching + others;
}

// A snapshot holds notes only, so it needs a full copy to write them into. When either cannot be
// had, error is set, and the caller has to test it before using the rest.
RestoreSource fromSnapshot(const QString& folder, const BackupFile& file)
{
    RestoreSource source;
    source.snapshot = ReadNotesSnapshot(file.path);
    if (!source.snapshot) {
        source.error = QStringLiteral("the notes snapshot \"%1\" is damaged").arg(shown(file.path));
        return source;
    }
    // Kept for its path, which describe names in the final line.
    source.snapshotFile = file;
    source.copies = copiesFor(folder, source.snapshot->bodies);
    if (source.copies.isEmpty())
        source.error = QStringLiteral("there is no healthy full copy of the book in \"%1\" to "
                                      "rebuild it from")
                           .arg(shown(folder));
    return source;
}

// A dated or full copy brings its own notes, so it is the single candidate and snapshot stays
// empty, which makes rebuild leave the notes as the copy has them.
RestoreSource fromBackup(const QString& folder, const BackupFile& backup)
{
    if (backup.kind == BackupKind::NotesSnapshot)
        return fromSnapshot(folder, backup);
    RestoreSource source;
    source.copies = {backup};
    return source;
}

// Kind goes before position in the list: a snapshot of the day wins over a dated copy of it, and
// that over a full copy.
std::optional<BackupFile> backupOfDay(const QString& folder, const QDate& day)
{
    const QVector<BackupFile> backups = HealthyBackups(folder);
    for (const BackupKind kind :
         {BackupKind::NotesSnapshot, BackupKind::DatedCopy, BackupKind::FullCopy}) {
        // Walked from the back, so that of several backups of one kind and day the last in the
        // list is taken.
        for (auto it = backups.crbegin(); it != backups.crend(); ++it) {
            if (it->kind == kind && it->day == day)
                return *it;
        }
    }
    return std::nullopt;
}

// The choice is tried as empty, then as a day, then as a file. A day without a healthy backup ends
// in an error and is not tried as a file name.
RestoreSource chooseSource(const QString& folder, const QString& choice)
{
    RestoreSource source;
    if (choice.isEmpty()) {
        if (const auto newest = NewestHealthyBackup(folder))
            return fromBackup(folder, *newest);
        source.error = QStringLiteral("there is no healthy backup in \"%1\"").arg(shown(folder));
        return source;
    }
    // The length test leaves a longer text that merely begins with a day, such as a file name, to
    // the file branch below.
    if (const QDate day = QDate::fromString(choice, Qt::ISODate);
        day.isValid() && choice.size() == 10) {
        if (const auto backup = backupOfDay(folder, day))
            return fromBackup(folder, *backup);
        source.error =
            QStringLiteral("there is no healthy backup of %1 in \"%2\"").arg(choice, shown(folder));
        return source;
    }
    const QFileInfo file(choice);
    if (!file.isFile()) {
        source.error = QStringLiteral("there is no file \"%1\"").arg(shown(choice));
        return source;
    }
    // The ending alone decides. The full copy for a snapshot named by path still comes from the
    // backup folder, not from beside the named file. The other fields stay empty, since the
    // restore reads only path and kind of such an entry.
    if (file.fileName().endsWith(QLatin1String(".txt")))
        return fromSnapshot(folder,
                            {file.absoluteFilePath(), BackupKind::NotesSnapshot, {}, {}, {}});
    // Taken as a full copy unseen; CheckBookCopy in RestoreBackup is what turns away a file that
    // is no sound book.
    source.copies = {{file.absoluteFilePath(), BackupKind::FullCopy, {}, {}, {}}};
    return source;
}

// Puts the snapshot's notes in the rebuilt book: every note as it was that
// day, no other. Returns the error, and counts the notes of sections the
// book does not hold.
QString applyNotes(sqlite3* db, const NotesSnapshot& snapshot, int& missing)
{
    // Clearing and writing share one transaction, committed only after the last note, and each
    // early return leaves it uncommitted.
    SqliteTransaction transaction(db, SqliteTransaction::Lock::Immediate);
    if (transaction.beginResult() != SQLITE_OK)
        return SqliteErrorText(db);
    // The full copy may hold notes the snapshot does not list. The updates below touch only listed
    // rows, so without this step those notes would stay in the restored book.
    SqliteStatement clear(db, QStringLiteral("UPDATE tblMain SET note = NULL"));
    if (!clear.isValid() || clear.step() != SQLITE_DONE)
        return clear.error();
    SqliteStatement update(db, QStringLiteral("UPDATE tblMain SET note = ?1 WHERE ID = ?2"));
    if (!update.isValid())
        return update.error();
    for (const NotedRow& row : snapshot.notes) {
        update.bind(1, QVariant(QString::fromUtf8(row.note))); // an empty note stays empty text
        update.bind(2, row.id);
        if (update.step() != SQLITE_DONE)
            return update.error();
        // An UPDATE that matches no row still ends in SQLITE_DONE, so only the change count shows
        // that the ID is absent. Writing the same text again counts as a change.
        if (sqlite3_changes(db) == 0)
            ++missing;
        // A statement that has been stepped takes no new values until it is reset.
        update.reset();
    }
    return transaction.commit() == SQLITE_OK ? QString() : SqliteErrorText(db);
}

// Removing a file that is not there merely returns false, which is ignored, so this may run
// whether or not a rebuild got far enough to leave files.
void removeWithCompanions(const QString& path)
{
    QFile::remove(path);
    for (const QString& suffix : SqliteCompanions)
        QFile::remove(path + suffix);
}

// Copies the full copy into target through the backup API, then gives it the notes.
QString rebuild(const QString& copy, const RestoreSource& source, const QString& target,
                int& missing)
{
    // A run cut short may have left a file and a journal under this name, and the new copy must
    // meet neither.
    removeWithCompanions(target);
    {
        // The block ends the backup and closes its source before the target is opened again for
        // the notes.
        SqliteConnection from(copy, SQLITE_OPEN_READONLY);
        if (!from.isOpen())
            return SqliteErrorText(from.get());
        SqliteBackup backup(from.get(), target);
        // Anything but Done ends the rebuild, Busy included: there is no waiting and trying again
        // as in BookBackups::copyStep.
        if (backup.step(-1) != SqliteBackup::Step::Done)
            return backup.error();
    }
    MakePrivateFile(target);
    if (!source.snapshot)
        return {};
    SqliteConnection book(target, SQLITE_OPEN_READWRITE);
    if (!book.isOpen())
        return SqliteErrorText(book.get());
    const QString error = applyNotes(book.get(), *source.snapshot, missing);
    // Closed by hand because a failure to close would go unseen in a destructor.
    if (error.isEmpty() && book.close() != SQLITE_OK)
        return QStringLiteral("the rebuilt book could not be closed");
    return error;
}

// The rebuilt book must be a whole, sound book the program opens.
QString checkRebuilt(const QString& path)
{
    // The check wants a flag that can cancel it; this one stays false, so it runs to its end.
    const std::atomic<bool> never{false};
    const BookFileCheck check = CheckBookCopy(path, never);
    if (check.damage)
        return QStringLiteral("the rebuilt book does not pass its check: %1").arg(*check.damage);
    if (!check.error.isEmpty())
        return QStringLiteral("the rebuilt book cannot be checked: %1").arg(check.error);
    // A sound file may still be one the program cannot open as its book, so it is opened once,
    // read-only, and let go again.
    const BookOpenResult opened = BookDatabase::open(path, BookOpenMode::ReadOnly);
    return opened.database ? QString() : opened.error;
}

// The name lies in the book's own folder and is exact to the second. A second restore within that
// second finds it taken and gets "-2" before ".mdb", the next one "-3".
QString asideName(const QString& bookPath, const QDateTime& now)
{
    const QDir folder = QFileInfo(bookPath).absoluteDir();
    const QString stem = QStringLiteral("Veldrona.before-restore-") +
                         now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString path = folder.filePath(stem + QStringLiteral(".mdb"));
    for (int n = 2; QFile::exists(path); ++n)
        path = folder.filePath(stem + QStringLiteral("-%1.mdb").arg(n));
    return path;
}

// The companions go first, so that the book does not stand under its own name before its journal
// does. QFile::rename replaces no existing file, so a companion that was never moved stays where
// it is.
void putBack(const QString& aside, const QString& bookPath)
{
    for (const QString& suffix : SqliteCompanions)
        QFile::rename(aside + suffix, bookPath + suffix);
    QFile::rename(aside, bookPath);
}

// Renames the book and every file SQLite keeps beside it (a journal a crash
// left belongs to this book, and must go with it). Returns the error.
QString setAside(const QString& bookPath, const QString& aside)
{
    if (!QFile::rename(bookPath, aside))
        return QStringLiteral("the book \"%1\" cannot be set aside").arg(shown(bookPath));
    for (const QString& suffix : SqliteCompanions) {
        // A companion that does not exist is the usual case and no error; only one that is there
        // and will not move stops the restore.
        if (QFileInfo::exists(bookPath + suffix) &&
            !QFile::rename(bookPath + suffix, aside + suffix)) {
            putBack(aside, bookPath); // the book stays whole with its journal
            return QStringLiteral("the file \"%1\" cannot be set aside")
                .arg(shown(bookPath + suffix));
        }
    }
    return {};
}

QString describe(const QString& bookPath, const QString& copy, const RestoreSource& source,
                 const QString& aside, int missing)
{
    QString line =
        QStringLiteral("orisande: restored %1 from %2").arg(shown(bookPath), shown(copy));
    // The number is that of the whole snapshot: with 40 notes of which 2 found no row, the line
    // says "with 40 notes" and then "leaving out 2 notes".
    if (source.snapshot)
        line += QStringLiteral(" with %1 notes as they were on %2 (%3)")
                    .arg(source.snapshot->notes.size())
                    .arg(source.snapshot->made.toLocalTime().toString(
                             QStringLiteral("yyyy-MM-dd HH:mm")),
                         shown(source.snapshotFile->path));
    if (missing > 0)
        line += QStringLiteral(", leaving out %1 notes of sections the book does not hold")
                    .arg(missing);
    if (!aside.isEmpty())
        line += QStringLiteral("; the book as it was is now %1").arg(shown(aside));
    return line;
}

} // namespace

RestoreOutcome RestoreBackup(const QString& bookPath, const QString& backupFolder,
                             const QString& choice, const QDateTime& now)
{
    const RestoreSource source = chooseSource(backupFolder, choice);
    if (!source.error.isEmpty())
        return unreadable(source.error);
    const QString folder = QFileInfo(bookPath).absolutePath();
    if (const QString error = MakePrivateFolder(folder); !error.isEmpty())
        return unwritable(error);
    // In the same folder as the book, so that taking its name is a plain rename and not another
    // copy.
    const QString rebuilt = QFileInfo(bookPath).absoluteFilePath() + QStringLiteral(".restoring");

    // The first full copy that is whole when used (a damaged one is set aside).
    QString used;
    // Shown only when no copy will do. A source without an error has at least one copy, so the
    // joined text is then never empty.
    QStringList problems;
    for (const BackupFile& copy : source.copies) {
        const std::atomic<bool> never{false};
        const BookFileCheck check = CheckBookCopy(copy.path, never);
        if (check.damage) {
            problems
                << QStringLiteral("\"%1\" is damaged (%2)").arg(shown(copy.path), *check.damage);
            if (copy.kind == BackupKind::FullCopy && choice != copy.path)
                QFile::rename(copy.path, copy.path + QStringLiteral(".damaged"));
            continue;
        }
        // A file that cannot be read is not known to be damaged, so it keeps its name and the next
        // copy is tried.
        if (!check.error.isEmpty()) {
            problems
                << QStringLiteral("\"%1\" cannot be read (%2)").arg(shown(copy.path), check.error);
            continue;
        }
        used = copy.path;
        break;
    }
    if (used.isEmpty())
        return unreadable(problems.join(QStringLiteral("; ")));

    int missing = 0;
    QString error = rebuild(used, source, rebuilt, missing);
    if (error.isEmpty())
        error = checkRebuilt(rebuilt);
    if (!error.isEmpty()) {
        removeWithCompanions(rebuilt);
        return unwritable(QStringLiteral("the book could not be rebuilt beside \"%1\": %2")
                              .arg(shown(bookPath), error));
    }

    QString aside;
    // With no book there is nothing to set aside, and aside stays empty. The link is asked for
    // separately because exists() follows it and says false when its target is gone, though the
    // link still occupies the name.
    if (QFileInfo::exists(bookPath) || QFileInfo(bookPath).isSymLink()) {
        aside = asideName(bookPath, now);
        if (const QString setAsideError = setAside(bookPath, aside); !setAsideError.isEmpty()) {
            removeWithCompanions(rebuilt);
            return unwritable(setAsideError);
        }
        // Read from the aside name, as the old book already stands there.
        QFile::setPermissions(rebuilt, QFile::permissions(aside));
    }
    // QFile::rename does not replace an existing file, which is why the old book had to be moved
    // away first.
    if (!QFile::rename(rebuilt, bookPath)) {
        removeWithCompanions(rebuilt);
        if (!aside.isEmpty())
            putBack(aside, bookPath);
        return unwritable(
            QStringLiteral("the rebuilt book cannot take the name \"%1\"").arg(shown(bookPath)));
    }
    SyncFolder(folder);
    if (const QString check = checkRebuilt(bookPath); !check.isEmpty())
        return unwritable(check);
    return {0, describe(bookPath, used, source, aside, missing)};
}

} // namespace orisande
