#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace orisande {

// One row of tblMain as a fixture or the sample book writes it.
struct BookRow
{
    qint64 id = 0;
    QVariant page;  // null allowed
    QVariant roman; // null or text
    QVariant body;
    QVariant note;
};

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

// A small book of 12 rows for tests (notes null unless given):
//  ID  roman  page  shows
//   1  I      1     an apostrophe ("gardener's"); "patience"
//   2  II     2     a quotation mark ("Light comes ..."); note "Read again at dawn."
//   3  III    4     page 3 has no section; "heliotrope", in no other section
//   4  IV     5     the same page as the next section
//   5  V      5     "unity"
//   6  ""     6     an empty (not null) numeral
//   7  VII    null  no page
//   8  VIII   8     accented letters and Windows-1252 punctuation
//                   ("Taréna", curly quotes, an en dash)
//   9  IX     9     three paragraphs joined by CR LF; note "Two lines\r\nof my own note."
//  10  X      11    "Light" and "unity"
//  11  XI     12    "Patience" and "light"
//  12  XII    14    the last row
// "light" (any case) is in rows 2, 3, 10 and 11; "unity" in 5 and 10;
// "patience" in 1 and 11.
QVector<BookRow> SmallFixtureRows();

// Writes an SQLite book with tblMain holding these rows to path (replacing
// any file there). Empty string on success, else the error.
QString WriteBook(const QString& path, const QVector<BookRow>& rows);

} // namespace orisande
