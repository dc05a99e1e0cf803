#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace orisande {

class BookDatabase;

// How many daily copies of the book are kept.
inline constexpr int KeptBackups = 14;

// The folder of the reader's backups: "backups" in the reader's data folder
// (the folder of the first place the book is looked for).
QString BackupFolder(const QString& userDataFolder);
// "Veldrona-YYYY-MM-DD.mdb"
QString BackupFileName(const QDate& day);
// The backups in the folder, oldest first.
QStringList BackupFiles(const QString& folder);

struct BackupOutcome
{
    QString error;      // empty on success, else the reason
    bool inUse = false; // it failed because another program holds the book
};

// Copies the open book, through SQLite's online backup API, to the day's
// file in the folder (by way of a temporary file, so a copy cut short never
// takes its name), then removes all but the newest KeptBackups copies.
BackupOutcome BackUpBook(const BookDatabase& book, const QString& folder, const QDate& day);

// Before the first note write of each calendar day, the book is copied to
// the backup folder, unless that day's copy is there already. A backup that
// fails never stops the note: the failure is returned once per run, for the
// reader to be told, and the backup is tried again before the next write. A
// book held by another program is no failure of the backup (the note's own
// write says so); it is tried again too.
class DailyBackup final
{
public:
    DailyBackup(BookDatabase& book, QString folder,
                std::function<QDate()> today = &QDate::currentDate);

    // Empty, or the first failure of this run (never again after that).
    QString beforeNoteWrite();
    const QString& folder() const { return m_folder; }

private:
    BookDatabase& m_book;
    QString m_folder;
    std::function<QDate()> m_today;
    QDate m_done;
    bool m_reported = false;
};

} // namespace orisande
