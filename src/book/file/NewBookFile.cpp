#include "book/file/NewBookFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sys/stat.h>

namespace orisande {

NewBookFile::NewBookFile(QString targetPath) : m_targetPath(std::move(targetPath)) {}

NewBookFile::~NewBookFile()
{
    if (m_committed)
        return;
    if (!m_temporaryPath.isEmpty()) {
        QFile::remove(m_temporaryPath);
        QFile::remove(m_temporaryPath + QStringLiteral("-journal"));
    }
    for (const QString& folder : std::as_const(m_createdFolders))
        QDir().rmdir(folder); // only while empty
}

QString NewBookFile::prepare()
{
    const QFileInfo target(m_targetPath);
    for (QString folder = target.absolutePath(); !QFileInfo::exists(folder);) {
        m_createdFolders.append(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    if (!QDir().mkpath(target.absolutePath()))
        return QStringLiteral("its folder cannot be created.");
    // The folders made for the book (and its notes) are the reader's alone.
    for (const QString& folder : std::as_const(m_createdFolders))
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    QTemporaryFile reserved(target.absoluteFilePath() + QStringLiteral(".XXXXXX.tmp"));
    reserved.setAutoRemove(false);
    if (!reserved.open())
        return QStringLiteral("no file can be made in its folder (%1).")
            .arg(reserved.errorString());
    m_temporaryPath = reserved.fileName();
    return QString();
}

QString NewBookFile::commit()
{
    if (QFileInfo::exists(m_targetPath))
        return QStringLiteral("a file of that name is there already.");
    QFile temporary(m_temporaryPath);
    // The book holds the reader's notes: readable by the reader alone.
    if (::chmod(QFile::encodeName(m_temporaryPath).constData(), 0600) != 0)
        return QStringLiteral("the finished file cannot be made private.");
    if (!temporary.rename(m_targetPath))
        return QStringLiteral("the finished file cannot be put in its place (%1).")
            .arg(temporary.errorString());
    m_committed = true;
    return QString();
}

QString NewBookFile::errorText(const QString& problem) const
{
    return QStringLiteral("The book \"%1\" cannot be made: %2")
        .arg(QDir::toNativeSeparators(m_targetPath), problem);
}

} // namespace orisande
