#pragma once

#include <QByteArray>
#include <QString>

namespace orisande {

struct Cp1252Encoding
{
    QByteArray bytes;
    int replaced = 0; // the characters written as "?" because Windows-1252 has no byte for them
};
// Windows-1252: the single-byte character set of the book, of exported files
// and of the Feast programme. A character it cannot hold becomes "?"; the
// result counts how many had to.
Cp1252Encoding EncodeCp1252Counting(const QString& text);

} // namespace orisande
