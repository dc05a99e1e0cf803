#pragma once

#include "book/file/BookRow.h"

#include <QVector>

namespace orisande::test {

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

} // namespace orisande::test
