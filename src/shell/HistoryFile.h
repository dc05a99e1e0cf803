#pragma once

#include "navigation/VisitTrail.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace orisande {

// Where the reading history is kept: "history" in the reader's data folder.
QString HistoryPath(const QString& userDataFolder);

// The reading history on disk: one UTF-8 text file that holds, for each book
// (named by the real path of its file), the newest visits made in it. A run
// reads and writes only its own book's visits; those of other books are
// written back as they were read.
//
// The file is written whole or not at all (a temporary file beside it, synced
// and renamed into place), 0600 in a 0700 folder. A file that cannot be read,
// is damaged or was written in another format is set aside (renamed, never
// deleted) and never overwritten before that.
class HistoryFile final
{
public:
    HistoryFile(QString path, QString book);

    struct Reading
    {
        QVector<Visit> visits; // of this book, oldest first
        // For the reader when the file could not be used: what was wrong and
        // where it was put; empty when all is well (or there was no file).
        QString notice;
    };
    // Reads the file; a file it cannot use is set aside first.
    Reading read();
    // Writes this book's visits (and the other books' as read). An empty
    // string on success, else the reason; nothing is written while a file
    // that could not be set aside stands in the way.
    QString write(const QVector<Visit>& visits);

    const QString& path() const { return m_path; }

private:
    QString setAside(const QString& why);

    QString m_path;
    QString m_book;
    QByteArray m_otherBooks; // the other books' blocks, as read
    bool m_blocked = false;  // a file that could not be set aside is in the way
};

// The text of a history file and back, exposed for tests: parse() leaves
// `error` empty when the text was a history of this format.
QByteArray FormatHistory(const QString& book, const QVector<Visit>& visits,
                         const QByteArray& otherBooks);
struct ParsedHistory
{
    QVector<Visit> visits;
    QByteArray otherBooks;
    QString error;
};
ParsedHistory ParseHistory(const QByteArray& text, const QString& book);

} // namespace orisande
