#pragma once

#include "book/file/BookRow.h"

#include <QVector>

namespace orisande {

// The sample book: 165 sections of our own deterministic prose, numerals I to
// CLXV, pages ascending from 3 to 346 (pages on which no section begins, and
// pages on which two begin), notes null. Bodies run from under 400 to several
// thousand characters, paragraphs joined by CR LF; sections 41 to 50 are all
// long (ten of them pass 31500 characters together). Each section carries one
// to three of the themes light, unity, justice, mercy, knowledge, love,
// patience, truth, service, prayer, wisdom, hope, faith, courage, joy, peace;
// each theme is found in ten to thirty sections. About
// a third of the sections hold an apostrophe, a quotation mark, accented
// letters or Windows-1252 punctuation (curly quotes, en dash); every
// character is one Windows-1252 holds. Section 77 (LXXVII) alone holds the
// word "kingfisher", once.
QVector<BookRow> SampleBookRows();

// count rows of the same kind, for big fixtures and benchmarks: IDs 1..count,
// numerals from ToRoman (past 3999 the thousands as repeated "M"), pages
// ascending from 3 at the sample book's rate. Deterministic; each body depends
// only on its ID, so the first 165 bodies are those of the sample book.
QVector<BookRow> GeneratedBookRows(int count);

} // namespace orisande
