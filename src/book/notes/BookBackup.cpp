#include "book/notes/BookBackup.h"

#include "book/file/BookDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace orisande {
namespace {

const QString PartSuffix = QStringLiteral(".part");

void removeOldCopies(const QString& folder)
{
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
    static const QRegularExpression name(QStringLiteral("^Veldrona-\\d{4}-\\d{2}-\\d{2}\\.mdb$"));
    QStringList files;
    const QStringList entries =
        QDir(folder).entryList({QStringLiteral("Veldrona-*.mdb")}, QDir::Files, QDir::Name);
    for (const QString& entry : entries) {
        if (name.match(entry).hasMatch())
            files << entry;
    }
    return files;
}

BackupOutcome BackUpBook(const BookDatabase& book, const QString& folder, const QDate& day)
{
    if (!QDir().mkpath(folder))
        return {QStringLiteral("the folder \"%1\" cannot be made")
                    .arg(QDir::toNativeSeparators(folder))};
    const QString target = QDir(folder).filePath(BackupFileName(day));
    const QString part = target + PartSuffix;
    // A copy cut short (the program was killed) is never finished: start anew.
    for (const QString& leftover :
         QDir(folder).entryList({QStringLiteral("*") + PartSuffix}, QDir::Files))
        QFile::remove(QDir(folder).filePath(leftover));
    const BookCopyResult copy = book.copyTo(part);
    BackupOutcome outcome{copy.error, copy.inUse};
    if (outcome.error.isEmpty() && QFile::exists(target) && !QFile::remove(target))
        outcome.error = QStringLiteral("the old copy \"%1\" cannot be replaced")
                            .arg(QDir::toNativeSeparators(target));
    if (outcome.error.isEmpty() && !QFile::rename(part, target))
        outcome.error =
            QStringLiteral("the copy cannot be named \"%1\"").arg(QDir::toNativeSeparators(target));
    if (!outcome.error.isEmpty()) {
        QFile::remove(part);
        return outcome;
    }
    removeOldCopies(folder);
    return {};
}

DailyBackup::DailyBackup(BookDatabase& book, QString folder, std::function<QDate()> today)
    : m_book(book), m_folder(std::move(folder)), m_today(std::move(today))
{}

QString DailyBackup::beforeNoteWrite()
{
    const QDate today = m_today();
    if (today == m_done)
        return {};
    if (QFile::exists(QDir(m_folder).filePath(BackupFileName(today)))) {
        m_done = today;
        return {};
    }
    const BackupOutcome outcome = BackUpBook(m_book, m_folder, today);
    if (outcome.error.isEmpty()) {
        m_done = today;
        return {};
    }
    if (m_reported || outcome.inUse)
        return {};
    m_reported = true;
    return QStringLiteral("Today's backup of your book could not be made in \"%1\": %2.")
        .arg(QDir::toNativeSeparators(m_folder), outcome.error);
}

} // namespace orisande
