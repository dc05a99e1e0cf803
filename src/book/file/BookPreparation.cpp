/*
 * Decides from the kind of the chosen file and from where it lies whether to open it in place,
 * copy it or import it, and hands back an open book or an error. Copies and imports both go to the
 * reader's own place, and it is the result there that is opened. A copy is written under a
 * temporary name and takes its final place through NewBookFile's commit. The source stays closed
 * while its bytes are copied.
 */
#include "book/file/BookPreparation.h"

#include "book/file/JetImport.h"
#include "book/file/NewBookFile.h"
#include "common/BusyCursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace orisande {
namespace {

// Canonical paths see through symbolic links but are empty for a missing file, so two different
// missing files would seem the same. Absolute paths are compared unless both files exist.
bool samePlace(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

// Asked with the ids the opening itself uses (the effective and file-system
// ones); QFileInfo asks with the real ones.
bool mayWrite(const QString& path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

PreparedBook openBook(const QString& path)
{
    BookOpenResult opened = BookDatabase::open(path);
    PreparedBook book;
    book.database = std::move(opened.database);
    book.error = opened.error;
    return book;
}

PreparedBook failure(const QString& error)
{
    PreparedBook book;
    book.error = error;
    return book;
}

// Empty string on success, else the problem.
QString copyFile(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read (%2).")
            .arg(QDir::toNativeSeparators(source), in.errorString());
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return out.errorString();
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk is a failure only with an error set; otherwise the source has simply
        // ended.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return QStringLiteral("%1 cannot be read (%2).")
                .arg(QDir::toNativeSeparators(source), in.errorString());
        if (out.write(chunk) != chunk.size())
            return out.errorString();
    }
    // flush() passes Qt's buffer to the system and fsync() the system's to the disk, so the order
    // matters. The caller commits the copy only after both.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return out.errorString();
    // Closing can itself fail, so the error is looked at once more afterwards.
    out.close();
    return out.error() == QFileDevice::NoError ? QString() : out.errorString();
}

PreparedBook copyToReaderPlace(const QString& source, const QString& target)
{
    const BusyCursor busy;
    {
        // Only a book that opens is worth a copy that every later run finds first.
        const BookOpenResult check = BookDatabase::open(source, BookOpenMode::ReadOnly);
        // The check opens the source read-only, and its connection ends with this block, before
        // the copying starts.
        if (!check.database)
            return failure(check.error);
    }
    NewBookFile book(target);
    QString problem = book.prepare();
    // Each step runs only while problem is empty, so the first failure is the one reported.
    if (problem.isEmpty())
        problem = copyFile(source, book.temporaryPath());
    if (problem.isEmpty())
        problem = book.commit();
    if (!problem.isEmpty())
        return failure(book.errorText(problem));
    PreparedBook copy = openBook(target);
    // Set even when the copy failed to open; database tells whether there is a book.
    copy.copied = true;
    return copy;
}

PreparedBook importJet(const QString& jetPath, const QString& target)
{
    // The inner block ends the busy cursor before the imported book is opened.
    JetImportResult imported;
    {
        const BusyCursor busy;
        imported = ImportJetBook(jetPath, target);
    }
    if (!imported.error.isEmpty())
        return failure(imported.error);
    PreparedBook book = openBook(target);
    book.imported = true;
    book.originalPath = imported.originalPath;
    return book;
}

} // namespace

QString ReaderBookPath(const DatabaseFolders& folders)
{
    // Needs at least one candidate: constFirst() must not be called on an empty list.
    return DatabaseCandidates(folders).constFirst();
}

bool IsInstalledBook(const QString& path, const DatabaseFolders& folders)
{
    const QString book = QFileInfo(path).canonicalFilePath();
    const QString installed = QFileInfo(folders.appDataFolder).canonicalFilePath();
    // The added slash keeps a neighbour out: with the data folder /usr/share/a, a book in
    // /usr/share/ab does not match. A missing book or folder has an empty canonical path and gives
    // false.
    return !book.isEmpty() && !installed.isEmpty() && book.startsWith(installed + QLatin1Char('/'));
}

bool BookPlaceIsWritable(const QString& path)
{
    const QFileInfo file(path);
    return mayWrite(file.absoluteFilePath()) && mayWrite(file.absolutePath());
}

PreparedBook PrepareBook(const QString& chosenName, const DatabaseFolders& folders)
{
    return PrepareBook(chosenName, folders, BookPlaceIsWritable);
}

PreparedBook PrepareBook(const QString& chosenName, const DatabaseFolders& folders,
                         const WritableCheck& isWritable)
{
    const QString target = ReaderBookPath(folders);
    switch (DetectBookFileKind(chosenName)) {
    case BookFileKind::Jet:
        return importJet(chosenName, target);
    // The place is compared first: without that, a book already at the target which cannot be
    // written to would be copied onto itself.
    case BookFileKind::Sqlite:
        // The installed book is the program's, which a reinstall may
        // replace: the reader's notes go to a copy of the reader's own, as
        // for a book the reader cannot write to.
        if (!samePlace(chosenName, target) &&
            (IsInstalledBook(chosenName, folders) || !isWritable(chosenName)))
            return copyToReaderPlace(chosenName, target);
        return openBook(chosenName);
    case BookFileKind::Unreadable:
    case BookFileKind::Other:
        break;
    }
    // A file of neither kind is still handed to the opening, whose error then becomes the result.
    return openBook(chosenName);
}

} // namespace orisande
