/*
 * Makes a dated copy of an open book before a note is written, at most one per day. The daily
 * guard asks for the date, returns early if that day's file exists, and otherwise has the pages
 * copied through SQLite into a ".part" file. That file takes its dated name once the copy is
 * complete, and then the oldest copies are pruned. Errors travel back as text, with a flag for a
 * book that is merely locked.
 */
#include "book/BookBackup.h"

#include "book/BookDatabase.h"
#include "book/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>

namespace orisande {
namespace {

const QString PartSuffix = QStringLiteral(".part");

BackupOutcome copyPages(sqlite3* book, const QString& destination)
{
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(destination).constData(), &copy,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // The text is read before the close, since it belongs to the connection; a failed open can
        // still leave a handle to release.
        const QString error = SqliteErrorText(copy);
        sqlite3_close(copy);
        return {error};
    }
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", book, "main");
    if (!backup) {
        const QString error = SqliteErrorText(copy);
        sqlite3_close(copy);
        return {error};
    }
    // -1 copies all the pages in one call, so success is SQLITE_DONE.
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    BackupOutcome outcome;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        outcome = {QStringLiteral("the book is in use by another program"), true};
    else if (rc != SQLITE_DONE)
        outcome.error = QString::fromUtf8(sqlite3_errstr(rc));
    if (sqlite3_close(copy) != SQLITE_OK && outcome.error.isEmpty())
        outcome.error = QStringLiteral("the copy could not be closed");
    return outcome;
}

void removeOldCopies(const QString& folder)
{
    // Names come sorted with zero-padded dates, so the first is the oldest: with five files and
    // KeptBackups at 3, the first two go. A file that cannot be deleted still leaves the list, so
    // the loop ends.
    QStringList files = BackupFiles(folder);
    while (files.size() > KeptBackups)
        QFile::remove(QDir(folder).filePath(files.takeFirst()));
}

} // namespace

QString BackupFolder(const QString& userDataFolder)
{
    return QDir(userDataFolder).filePath(QStringLiteral("backups"));
}

QString BackupFileName(const QDate& day)
{
    return QStringLiteral("Veldrona-") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".mdb");
}

QStringList BackupFiles(const QString& folder)
{
    // The wildcard alone would also match "Veldrona-old.mdb", which pruning could then delete.
    static const QRegularExpression name(
        QStringLiteral("^Veldrona-\\d{4}-\\d{2}-\\d{2}\\.mdb$"));
    QStringList files;
    const QStringList entries =
        QDir(folder).entryList({QStringLiteral("Veldrona-*.mdb")}, QDir::Files, QDir::Name);
    for (const QString& entry : entries) {
        if (name.match(entry).hasMatch())
            files << entry;
    }
    return files;
}

BackupOutcome BackUpBook(sqlite3* book, const QString& folder, const QDate& day)
{
    if (!QDir().mkpath(folder))
        return {QStringLiteral("the folder \"%1\" cannot be made")
                    .arg(QDir::toNativeSeparators(folder))};
    const QString target = QDir(folder).filePath(BackupFileName(day));
    const QString part = target + PartSuffix;
    // A copy cut short (the program was killed) is never finished: start anew.
    for (const QString& leftover : QDir(folder).entryList({QStringLiteral("*") + PartSuffix},
                                                          QDir::Files))
        QFile::remove(QDir(folder).filePath(leftover));
    BackupOutcome outcome = copyPages(book, part);
    // QFile::rename does not overwrite, so the old copy must go first; it stays untouched if the
    // copying failed.
    if (outcome.error.isEmpty() && QFile::exists(target) && !QFile::remove(target))
        outcome.error = QStringLiteral("the old copy \"%1\" cannot be replaced")
                            .arg(QDir::toNativeSeparators(target));
    if (outcome.error.isEmpty() && !QFile::rename(part, target))
        outcome.error = QStringLiteral("the copy cannot be named \"%1\"")
                            .arg(QDir::toNativeSeparators(target));
    if (!outcome.error.isEmpty()) {
        QFile::remove(part);
        return outcome;
    }
    // Pruned after the rename, so a failed backup costs no older copy.
    removeOldCopies(folder);
    return {};
}

DailyBackup::DailyBackup(BookDatabase& book, QString folder, std::function<QDate()> today)
    : m_book(book), m_folder(std::move(folder)), m_today(std::move(today))
{
}

QString DailyBackup::beforeNoteWrite()
{
    const QDate today = m_today();
    if (today == m_done)
        return {};
    // A copy from an earlier run today is kept, as it holds the book before the later notes.
    if (QFile::exists(QDir(m_folder).filePath(BackupFileName(today)))) {
        m_done = today;
        return {};
    }
    const BackupOutcome outcome = BackUpBook(m_book.handle(), m_folder, today);
    if (outcome.error.isEmpty()) {
        m_done = today;
        return {};
    }
    // m_done stays unset here, so the next note write tries again. A locked book is passed over
    // without setting m_reported, so a later failure of another kind is still told, once.
    if (m_reported || outcome.inUse)
        return {};
    m_reported = true;
    return QStringLiteral("Today's backup of your book could not be made in \"%1\": %2.")
        .arg(QDir::toNativeSeparators(m_folder), outcome.error);
}

} // namespace orisande
