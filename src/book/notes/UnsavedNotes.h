#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace orisande {

// The folder where notes that could not be saved in the book are kept:
// "unsaved-notes" in the reader's data folder.
QString UnsavedNotesFolder(const QString& userDataFolder);

// Keeps a copy of each note that could not be saved in the book, in a UTF-8
// file of its own: <folder>/<section ID>-<yyyy-MM-dd-hhmmss>.txt.
class UnsavedNotes final
{
public:
    explicit UnsavedNotes(QString folder,
                          std::function<QDateTime()> now = &QDateTime::currentDateTime);

    struct Copy
    {
        QString path;  // the file that holds the note, when written
        QString error; // why no file could be written; empty when written
    };
    // Writes the note. The same note of the same section again (the reader
    // tried once more) is the file written before.
    Copy keep(qint64 id, const QString& note);

private:
    QString m_folder;
    std::function<QDateTime()> m_now;
    qint64 m_lastId = 0;
    QString m_lastNote;
    QString m_lastPath;
};

} // namespace orisande
