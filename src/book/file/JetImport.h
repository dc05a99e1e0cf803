#pragma once

#include "book/file/BookRow.h"

#include <QString>
#include <QVector>

namespace orisande {

// What a book file is, by its first bytes: an SQLite database ("SQLite
// format 3"), a Microsoft Jet database (page 0 names "Standard Jet DB", Jet 3
// and Jet 4, or "Standard ACE DB", its successor), something else, or no
// file that can be read.
enum class BookFileKind
{
    Unreadable,
    Sqlite,
    Jet,
    Other
};
BookFileKind DetectBookFileKind(const QString& path);

struct JetBookContents
{
    QVector<BookRow> rows; // in the file's order
    QString error;         // for the reader, naming the file; empty on success
};

// Reads ID, page, roman, body and note of every row of tblMain (field names in
// any letter case, no other field read), whole however long, through libmdb
// in a child process: a file that makes libmdb crash or hang is reported as
// damaged. The Jet file is only read. Empty texts and numbers come back as
// null (libmdb does not tell them apart); an ID must be a whole number and
// unique, a page a whole number or empty.
JetBookContents ReadJetBook(const QString& jetPath);

struct JetImportResult
{
    QString error;        // for the reader; empty on success
    QString originalPath; // where the Jet file now lies when it was at targetPath
};

// Writes the rows of the Jet book's tblMain into a new SQLite book at
// targetPath, all or nothing. When the Jet file is targetPath itself, it is
// renamed (not changed) to OriginalBookPath(targetPath) and the new book takes
// its place; a failure leaves it where it was.
JetImportResult ImportJetBook(const QString& jetPath, const QString& targetPath);

// The first free name beside the book that says it is the original:
// "Veldrona.original.mdb", then "Veldrona.original.2.mdb", ...
QString OriginalBookPath(const QString& bookPath);

} // namespace orisande
