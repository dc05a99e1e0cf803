#pragma once

#include "book/file/BookRow.h"

#include <QStringList>
#include <QVector>

namespace orisande::test {

// Texts the foldings of the matcher and of the index's tokenizer must agree
// on (or be kept apart): ſ and K, É and ẞ, final sigma, İ and U+1C80.
inline QStringList FoldingTexts()
{
    return {
        QStringLiteral(" the \u017Fun over the \u212AING's \"yes\" "),
        QStringLiteral(" \u00C9COLE of the STRA\u1E9EE and the STRASSE "),
        QStringLiteral(" \u039B\u038C\u0393\u039F\u03A3 and \u03BB\u03CC\u03B3\u03BF\u03C2 "),
        QStringLiteral(" \u0130stanbul, \u1C80\u041E\u0422 o'er "),
    };
}

// The rows with the folding texts put into a few bodies near the start, the
// middle and the end.
inline QVector<BookRow> WithFoldingTexts(QVector<BookRow> rows)
{
    const QStringList texts = FoldingTexts();
    const qsizetype places[] = {2, rows.size() / 2, rows.size() - 3};
    for (qsizetype i = 0; i < 3; ++i) {
        BookRow& row = rows[places[i]];
        row.body = row.body.toString() + texts[i] + texts[(i + 1) % 4];
    }
    rows[rows.size() / 3].body = rows[rows.size() / 3].body.toString() + texts[3];
    return rows;
}

} // namespace orisande::test
