/*
 * Keeps notes in small text files outside the book and finds them again. The file name carries the
 * section ID and the time, so listing needs no index: what writeIn puts into a name, ListKeptNotes
 * takes apart again. keep() tries the folders in order, each checked by prepareFolder before the
 * write, and stops at the first that succeeds. It remembers the last copy made, so that repeated
 * attempts with the same note do not pile up files.
 */
#include "book/notes/UnsavedNotes.h"

#include "book/notes/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace orisande {
namespace {

// Used to write the names and to read them back. The pattern in ListKeptNotes expects its 4-2-2-6
// digits, so the two must change together.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd-HHmmss");

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The folder made or found, private to the reader (0700), and never another
// user's or a link put in its place (the temporary folder is shared).
QString prepareFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).absolutePath());
    // Only the parents come from mkpath; the folder itself is created with 0700 from the start, so
    // it is never open to others for a moment. One that exists already goes on to the checks
    // below.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("the folder \"%1\" cannot be made (%2)")
            .arg(shown(folder), systemError(errno));
    struct stat info = {};
    // lstat does not follow links, so a link to a folder fails this test too.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QStringLiteral("the folder \"%1\" cannot be made (something else is there)")
            .arg(shown(folder));
    if (info.st_uid != ::geteuid())
        return QStringLiteral("the folder \"%1\" belongs to another user").arg(shown(folder));
    // The mask drops the file type but keeps the set-ID and sticky bits, so a folder with 02700 is
    // also set to 0700.
    if ((info.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return QStringLiteral("the folder \"%1\" cannot be made private (%2)")
            .arg(shown(folder), systemError(errno));
    return {};
}

} // namespace

QString UnsavedNotesFolder(const QString& userDataFolder)
{
    return QDir(userDataFolder).filePath(QStringLiteral("unsaved-notes"));
}

QString TemporaryUnsavedNotesFolder()
{
    // The user ID in the name keeps users apart who share one temporary folder.
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("orisande-%1-unsaved-notes").arg(::geteuid()));
}

QStringList UnsavedNotesFolders(const QString& userDataFolder)
{
    return {UnsavedNotesFolder(userDataFolder), TemporaryUnsavedNotesFolder()};
}

QVector<KeptNote> ListKeptNotes(const QStringList& folders)
{
    // Captures the ID, the time and an optional counter: "12-<time>-2.txt" belongs to section 12.
    // Other text files in the folder do not match and are skipped; a leftover .part file already
    // fails the "*.txt" filter.
    const QRegularExpression name(
        QStringLiteral("^(\\d+)-(\\d{4}-\\d{2}-\\d{2}-\\d{6})(-\\d+)?\\.txt$"));
    QVector<KeptNote> notes;
    for (const QString& folder : folders) {
        const QStringList entries =
            QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        for (const QString& entry : entries) {
            const QRegularExpressionMatch match = name.match(entry);
            QFile file(QDir(folder).filePath(entry));
            if (!match.hasMatch() || !file.open(QIODevice::ReadOnly))
                continue;
            notes.append({file.fileName(), match.captured(1).toLongLong(),
                          QDateTime::fromString(match.captured(2), TimeFormat),
                          QString::fromUtf8(file.readAll())});
        }
    }
    // Times are whole seconds, so ties occur; they keep the order of the folders and, within one
    // folder, of the names.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const KeptNote& a, const KeptNote& b) { return a.time < b.time; });
    return notes;
}

UnsavedNotes::UnsavedNotes(QStringList folders, std::function<QDateTime()> now)
    : m_folders(std::move(folders)), m_now(std::move(now))
{}

UnsavedNotes::Copy UnsavedNotes::keep(qint64 id, const QString& note)
{
    // Only the latest copy is remembered, and its file must still exist: one removed in the
    // meantime is written anew.
    if (!m_lastPath.isEmpty() && id == m_lastId && note == m_lastNote && QFile::exists(m_lastPath))
        return {m_lastPath, {}};
    const QByteArray bytes = note.toUtf8();
    QStringList problems;
    for (const QString& folder : m_folders) {
        QString path;
        const QString problem = writeIn(folder, id, bytes, path);
        if (problem.isEmpty()) {
            // Remembered only after a successful write, so a failed attempt is tried in full the
            // next time.
            m_lastId = id;
            m_lastNote = note;
            m_lastPath = path;
            return {path, {}};
        }
        problems << problem;
    }
    // Reached when no folder took the note; the reasons stand in the order of trial.
    return {{}, problems.join(QStringLiteral("; "))};
}

// The copy goes to a .part file that takes its name once it is whole
// (WritePrivateFile), so a copy cut short is never offered back.
QString UnsavedNotes::writeIn(const QString& folder, qint64 id, const QByteArray& bytes,
                              QString& path)
{
    // Checked at every write, since the folder may have been removed or replaced since the last
    // one.
    if (const QString problem = prepareFolder(folder); !problem.isEmpty())
        return problem;
    const QString stem = QStringLiteral("%1-%2").arg(id).arg(m_now().toString(TimeFormat));
    path = QDir(folder).filePath(stem + QStringLiteral(".txt"));
    // The rename in WritePrivateFile would replace an existing file, so a free name is sought
    // first. A second copy of a section within the same second gets "-2", a third "-3".
    for (int n = 2; QFile::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2.txt").arg(stem).arg(n));
    // path is already filled in at this point, so it means something to the caller only when the
    // returned text is empty.
    if (const QString problem = WritePrivateFile(path, bytes); !problem.isEmpty())
        return QStringLiteral("\"%1\" cannot be written (%2)").arg(shown(path), problem);
    return {};
}

} // namespace orisande
