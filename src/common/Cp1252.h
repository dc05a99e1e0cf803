#pragma once

#include <QByteArray>
#include <QString>

namespace orisande {

// Windows-1252: the single-byte character set of the book, of exported files
// and of the Feast programme. A character it cannot hold becomes "?".
QByteArray EncodeCp1252(const QString& text);
QString DecodeCp1252(const QByteArray& bytes);

} // namespace orisande
