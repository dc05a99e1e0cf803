#pragma once

#include <QString>

namespace orisande {

// The program's line break, in its texts, notes and files.
inline const QString CrLf = QStringLiteral("\r\n");

// The text with every line break (CR LF, a lone CR or LF, a line or paragraph
// separator of a text box) written as CR LF.
QString ToCrLf(QString text);

// The text with every line break (CR LF, a lone CR or LF, a line or paragraph
// separator) shown as one blank, for a list whose lines must stay one row
// each.
QString LineBreaksAsBlanks(QString text);

} // namespace orisande
