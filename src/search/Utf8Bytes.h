#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVector>

namespace orisande {

// ASCII texts in UTF-8 bytes: found, letter case aside, without decoding
// them, and their offsets counted as the decoded text counts them.

bool IsAscii(QByteArrayView text);
// The text with its ASCII capitals made small, into `lowered`.
void LowerAscii(QByteArrayView text, QByteArray& lowered);
// Copies the text to `to` with its ASCII capitals made small, and moves
// `to` past it. Whether it held a byte that ends U+017F or U+212A in UTF-8.
bool LowerAsciiInto(char*& to, QByteArrayView text);
// The first place of `word` in `text` from `from` on; -1 if none.
qsizetype FindBytes(QByteArrayView text, QByteArrayView word, qsizetype from);
// Whether UTF-8 text holds U+017F or U+212A, which fold to "s" and "k".
bool HoldsFoldingToAscii(QByteArrayView text);
bool StartsWithByteOrderMark(QByteArrayView text);
// The text without the blanks (spaces) at either end.
QByteArrayView TrimBlankBytes(QByteArrayView text);
// Turns the byte offsets `hits` (ascending, each at an ASCII character) in
// UTF-8 text into the offsets of the same characters in its UTF-16 form.
// False when the text is not well-formed UTF-8 (its decoding then decides).
bool ToUtf16Offsets(QByteArrayView text, QVector<qsizetype>& hits);

} // namespace orisande
