#pragma once

#include "book/file/BookDatabase.h"
#include "book/file/DatabaseLocator.h"

#include <QString>
#include <functional>
#include <memory>

namespace orisande {

struct PreparedBook
{
    std::unique_ptr<BookDatabase> database; // null on failure
    QString error;                          // for the reader; empty on success
    bool imported = false;                  // made from a Jet file
    bool copied = false;                    // copied from a place the reader cannot write to
    QString originalPath; // where a Jet file that lay at the reader's own place now lies
};

// The reader's own place of the book (the first candidate):
// <userDataFolder>/Veldrona/Veldrona.mdb.
QString ReaderBookPath(const DatabaseFolders& folders);

// Whether notes can be written to the book at path: the file and its folder
// (where SQLite keeps its journal) are writable.
bool BookPlaceIsWritable(const QString& path);

// Whether the book at path lies in the program's installed data folder.
bool IsInstalledBook(const QString& path, const DatabaseFolders& folders);

using WritableCheck = std::function<bool(const QString& path)>;

// Turns the chosen candidate into an open book. A Jet file is imported into
// the reader's own place, which then opens; an SQLite book where the reader
// cannot write is copied there once and the copy opens, so notes are kept;
// so does the installed book (in the program's own data folder, which an
// install may replace), unless it is the reader's own place; any other book
// opens where it is.
PreparedBook PrepareBook(const QString& chosenName, const DatabaseFolders& folders);
PreparedBook PrepareBook(const QString& chosenName, const DatabaseFolders& folders,
                         const WritableCheck& isWritable);

} // namespace orisande
