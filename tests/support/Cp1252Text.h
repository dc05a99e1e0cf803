#pragma once

#include <QByteArray>
#include <QString>

namespace orisande::test {

// The program's Windows-1252 bytes of text.
QByteArray EncodeCp1252(const QString& text);
// Windows-1252 bytes read back, from a table of its own: the five bytes the
// character set leaves undefined read as the same code points.
QString DecodeCp1252(const QByteArray& bytes);

} // namespace orisande::test
