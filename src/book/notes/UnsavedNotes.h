#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace orisande {

// The folder where notes that could not be saved in the book are kept:
// "unsaved-notes" in the reader's data folder.
QString UnsavedNotesFolder(const QString& userDataFolder);
// The reader's own folder in the system's temporary folder, for when the data
// folder cannot take a copy either (a full disk): <temp>/orisande-<uid>-unsaved-notes.
QString TemporaryUnsavedNotesFolder();
// Where copies go, in order of trial: the data folder's, then the temporary one.
QStringList UnsavedNotesFolders(const QString& userDataFolder);

// A note kept in a file of unsaved notes.
struct KeptNote
{
    QString path;
    qint64 id = 0;  // its section
    QDateTime time; // when it was kept
    QString note;
};

// The kept notes in the folders, oldest first. A file that cannot be read is
// left out (and left alone).
QVector<KeptNote> ListKeptNotes(const QStringList& folders);

// Keeps a copy of each note that could not be saved in the book, in a UTF-8
// file of its own: <folder>/<section ID>-<yyyy-MM-dd-HHmmss>.txt, in the
// first folder that takes it (folders 0700, files 0600, written by
// WritePrivateFile). A copy counts only once its bytes are on the disk and
// read back.
class UnsavedNotes final
{
public:
    explicit UnsavedNotes(QStringList folders,
                          std::function<QDateTime()> now = &QDateTime::currentDateTime);

    struct Copy
    {
        QString path;  // the file that holds the note, when written
        QString error; // why no file could be written anywhere; empty when written
    };
    // Writes the note. The same note of the same section again (the reader
    // tried once more) is the file written before.
    Copy keep(qint64 id, const QString& note);
    const QStringList& folders() const { return m_folders; }

private:
    QString writeIn(const QString& folder, qint64 id, const QByteArray& bytes, QString& path);

    QStringList m_folders;
    std::function<QDateTime()> m_now;
    qint64 m_lastId = 0;
    QString m_lastNote;
    QString m_lastPath;
};

} // namespace orisande
