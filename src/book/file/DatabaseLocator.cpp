#include "book/file/DatabaseLocator.h"

#include "book/file/BookSchema.h"
#include "common/FileExists.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace orisande {
namespace {

const QString BookFolderName = QStringLiteral("Veldrona");

// folder + "/" + name, without doubling a separator the folder already ends with.
QString joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// folder/[subfolder/]Veldrona/Veldrona.mdb
QString bookPath(const QString& folder, const QString& subfolder)
{
    QString path = folder;
    if (!subfolder.isEmpty())
        path = joinPath(path, subfolder);
    return joinPath(joinPath(path, BookFolderName), BookFileName);
}

// Leading and trailing blanks only, as the working-directory candidate is built.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

// Why what lies at path is no book; empty when nothing is there.
QString whyNoBook(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat link = {};
    if (::lstat(native.constData(), &link) != 0)
        return {};
    struct stat target = {};
    if (::stat(native.constData(), &target) != 0) {
        if (S_ISLNK(link.st_mode))
            return QStringLiteral("it is a link to \"%1\", which is not there")
                .arg(QFile::symLinkTarget(path));
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (S_ISDIR(target.st_mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(target.st_mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (!S_ISREG(target.st_mode))
        return QStringLiteral("it is not a regular file");
    return QStringLiteral("it cannot be opened");
}

} // namespace

DatabaseFolders CurrentDatabaseFolders()
{
    DatabaseFolders folders;
    folders.userDataFolder =
        joinPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                 QStringLiteral("orisande"));
    folders.appDataFolder = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                            QStringLiteral("/../share/orisande"));
    folders.workingDirectory = QDir::currentPath();
    return folders;
}

QStringList DatabaseCandidates(const DatabaseFolders& folders)
{
    const QString& user = folders.userDataFolder;
    const QString& app = folders.appDataFolder;
    return {
        bookPath(user, {}),
        bookPath(app, {}),
        BookFileName,
        joinPath(trimBlanks(folders.workingDirectory), BookFileName),
        bookPath(user, QStringLiteral("korvat")),
        bookPath(app, QStringLiteral("korvat")),
        bookPath(user, QStringLiteral("mendalo")),
        bookPath(app, QStringLiteral("mendalo")),
        bookPath(user, QStringLiteral("pirsel")),
        bookPath(app, QStringLiteral("pirsel")),
    };
}

QString DefaultDatabaseName(const DatabaseFolders& folders)
{
    // Candidate 6 in capitals; only the part the program adds is capitalised,
    // the folder itself is a real path on a file system that minds case.
    return joinPath(folders.appDataFolder, QStringLiteral("KORVAT/VELDRONA/VELDRONA.MDB"));
}

QString ChooseDatabaseName(const DatabaseFolders& folders)
{
    const QStringList candidates = DatabaseCandidates(folders);
    for (const QString& candidate : candidates) {
        if (FileExists(candidate))
            return candidate;
    }
    return DefaultDatabaseName(folders);
}

QStringList PassedOverCandidates(const DatabaseFolders& folders, const QString& chosenName)
{
    QStringList lines;
    QStringList seen;
    const QStringList candidates = DatabaseCandidates(folders);
    for (const QString& candidate : candidates) {
        if (candidate == chosenName)
            break;
        const QString place =
            QDir::cleanPath(QDir(folders.workingDirectory).absoluteFilePath(candidate));
        if (seen.contains(place))
            continue;
        seen << place;
        if (FileExists(candidate))
            continue;
        const QString why = whyNoBook(candidate);
        if (!why.isEmpty())
            lines << QStringLiteral("\"%1\": %2.").arg(QDir::toNativeSeparators(place), why);
    }
    return lines;
}

QString PassedOverMessage(const QStringList& lines)
{
    if (lines.isEmpty())
        return {};
    return QStringLiteral("These places hold something named Veldrona.mdb that is not a book, "
                          "so it was passed over:\r\n\r\n") +
           lines.join(QStringLiteral("\r\n"));
}

} // namespace orisande
