#include "book/notes/UnsavedNotes.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace orisande {

QString UnsavedNotesFolder(const QString& userDataFolder)
{
    return QDir(userDataFolder).filePath(QStringLiteral("unsaved-notes"));
}

UnsavedNotes::UnsavedNotes(QString folder, std::function<QDateTime()> now)
    : m_folder(std::move(folder)), m_now(std::move(now))
{}

UnsavedNotes::Copy UnsavedNotes::keep(qint64 id, const QString& note)
{
    if (!m_lastPath.isEmpty() && id == m_lastId && note == m_lastNote && QFile::exists(m_lastPath))
        return {m_lastPath, {}};
    if (!QDir().mkpath(m_folder))
        return {{},
                QStringLiteral("the folder \"%1\" cannot be made")
                    .arg(QDir::toNativeSeparators(m_folder))};
    const QString stem =
        QStringLiteral("%1-%2").arg(id).arg(m_now().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    QString path = QDir(m_folder).filePath(stem + QStringLiteral(".txt"));
    for (int n = 2; QFile::exists(path); ++n)
        path = QDir(m_folder).filePath(QStringLiteral("%1-%2.txt").arg(stem).arg(n));

    QSaveFile file(path);
    const QByteArray bytes = note.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {{}, file.errorString()};
    m_lastId = id;
    m_lastNote = note;
    m_lastPath = path;
    return {path, {}};
}

} // namespace orisande
