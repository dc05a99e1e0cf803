#pragma once

#include "book/file/BookRow.h"

#include <QString>
#include <QVector>

namespace orisande {

class BookDatabase;

// One block of a notes listing, as a list shows it.
struct NoteEntry
{
    qint64 id = 0;
    QString numeral;   // trimmed; the ID when the section has none
    QString page;      // as the caption writes it
    QString firstLine; // of the note
};

struct NotesListing
{
    QString text;               // the blocks, CR LF line breaks
    QVector<NoteEntry> entries; // one per block, in the same order
    int notes = 0;              // how many sections have one
    QString error;              // for the reader; empty on success
};

// The reader's notes as text, one block per section that has a note, in book
// order: "Section <numeral>, page <page>", the note, an empty line. An empty
// note, or the single blank that stands for none, has no block.
NotesListing ListNotes(QVector<BookRow> rows);

// The notes of the book file at path (SQLite or Jet), read without changing
// it; another copy of the program that has the book open is no obstacle.
NotesListing ListNotesOfBook(const QString& path);

// The notes of an open book as committed now.
NotesListing ListNotesOfOpenBook(BookDatabase& book);

} // namespace orisande
