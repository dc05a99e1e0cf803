#include "book/notes/UnsavedNotes.h"

#include "common/WriteAllBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orisande {
namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-dd-HHmmss");
const QString PartSuffix = QStringLiteral(".part");

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Empty on success, else why not.
QString writeAll(int descriptor, const QByteArray& bytes)
{
    const int error = WriteAllBytes(descriptor, bytes);
    return error == 0 ? QString() : systemError(error);
}

QString readBack(const QByteArray& path, const QByteArray& expected)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return systemError(errno);
    QByteArray bytes(expected.size() + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(descriptor, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(descriptor);
    if (got != expected.size() || bytes.left(got) != expected)
        return QStringLiteral("the file does not hold what was written");
    return {};
}

// The folder made or found, private to the reader (0700), and never another
// user's or a link put in its place (the temporary folder is shared).
QString prepareFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("the folder \"%1\" cannot be made (%2)")
            .arg(shown(folder), systemError(errno));
    struct stat info = {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QStringLiteral("the folder \"%1\" cannot be made (something else is there)")
            .arg(shown(folder));
    if (info.st_uid != ::geteuid())
        return QStringLiteral("the folder \"%1\" belongs to another user").arg(shown(folder));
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
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("orisande-%1-unsaved-notes").arg(::geteuid()));
}

QStringList UnsavedNotesFolders(const QString& userDataFolder)
{
    return {UnsavedNotesFolder(userDataFolder), TemporaryUnsavedNotesFolder()};
}

QString WriteCheckedFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray native = QFile::encodeName(path);
    const int descriptor =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return systemError(errno);
    QString error = writeAll(descriptor, bytes);
    if (error.isEmpty() && ::fsync(descriptor) != 0)
        error = systemError(errno);
    if (::close(descriptor) != 0 && error.isEmpty())
        error = systemError(errno);
    if (error.isEmpty())
        error = readBack(native, bytes);
    if (!error.isEmpty())
        ::unlink(native.constData());
    return error;
}

QVector<KeptNote> ListKeptNotes(const QStringList& folders)
{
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
    std::stable_sort(notes.begin(), notes.end(),
                     [](const KeptNote& a, const KeptNote& b) { return a.time < b.time; });
    return notes;
}

UnsavedNotes::UnsavedNotes(QStringList folders, std::function<QDateTime()> now)
    : m_folders(std::move(folders)), m_now(std::move(now))
{}

UnsavedNotes::Copy UnsavedNotes::keep(qint64 id, const QString& note)
{
    if (!m_lastPath.isEmpty() && id == m_lastId && note == m_lastNote && QFile::exists(m_lastPath))
        return {m_lastPath, {}};
    const QByteArray bytes = note.toUtf8();
    QStringList problems;
    for (const QString& folder : m_folders) {
        QString path;
        const QString problem = writeIn(folder, id, bytes, path);
        if (problem.isEmpty()) {
            m_lastId = id;
            m_lastNote = note;
            m_lastPath = path;
            return {path, {}};
        }
        problems << problem;
    }
    return {{}, problems.join(QStringLiteral("; "))};
}

// The copy goes to a .part file that takes its name once it is whole, so a
// copy cut short is never offered back.
QString UnsavedNotes::writeIn(const QString& folder, qint64 id, const QByteArray& bytes,
                              QString& path)
{
    if (const QString problem = prepareFolder(folder); !problem.isEmpty())
        return problem;
    const QString stem = QStringLiteral("%1-%2").arg(id).arg(m_now().toString(TimeFormat));
    path = QDir(folder).filePath(stem + QStringLiteral(".txt"));
    for (int n = 2; QFile::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2.txt").arg(stem).arg(n));
    const QString part = path + PartSuffix;
    QFile::remove(part);
    QString problem = WriteCheckedFile(part, bytes);
    if (problem.isEmpty() &&
        ::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        problem = systemError(errno);
        QFile::remove(part);
    }
    if (!problem.isEmpty())
        return QStringLiteral("\"%1\" cannot be written (%2)").arg(shown(path), problem);
    // The new name reaches the disk with the folder.
    if (const int descriptor =
            ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
    return {};
}

} // namespace orisande
