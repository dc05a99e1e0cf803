#pragma once

#include <QByteArray>
#include <QString>

namespace orisande {

// Windows-1252: the single-byte character set of the book, of exported files
// and of the Feast programme. A character it cannot hold becomes "?".
QByteArray EncodeCp1252(const QString& text);

struct Cp1252Encoding
{
    QByteArray bytes;
    int replaced = 0; // the characters written as "?" because Windows-1252 has no byte for them
};
// The same bytes, with the number of characters that had to become "?".
Cp1252Encoding EncodeCp1252Counting(const QString& text);

QString DecodeCp1252(const QByteArray& bytes);

} // namespace orisande
