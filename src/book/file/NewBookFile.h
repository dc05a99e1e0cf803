#pragma once

#include <QString>
#include <QStringList>

namespace orisande {

// A new book file for a place that holds none yet, made all or nothing: it is
// written under a temporary name beside its place ("Veldrona.mdb.XXXXXX.tmp",
// folders created as needed) and renamed into place only when complete.
// Until then the destructor removes the temporary file, its journal and the
// folders this made, so a failure leaves nothing behind.
class NewBookFile final
{
public:
    explicit NewBookFile(QString targetPath);
    ~NewBookFile();
    NewBookFile(const NewBookFile&) = delete;
    NewBookFile& operator=(const NewBookFile&) = delete;

    // Creates the folders and reserves the temporary name. Empty string on
    // success, else the problem.
    QString prepare();
    const QString& temporaryPath() const { return m_temporaryPath; }
    const QString& targetPath() const { return m_targetPath; }

    // Renames the temporary file into place; never replaces a file already
    // there. Empty string on success, else the problem.
    QString commit();

    // The reader's message for a problem of prepare(), commit() or the
    // writing between them.
    QString errorText(const QString& problem) const;

private:
    QString m_targetPath;
    QString m_temporaryPath;
    QStringList m_createdFolders; // deepest first
    bool m_committed = false;
};

} // namespace orisande
