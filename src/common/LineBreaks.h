#pragma once

#include <QString>

namespace orisande {

// The text with every line break (CR LF, a lone CR or LF, a line or paragraph
// separator) shown as one blank, for a list whose lines must stay one row
// each.
QString LineBreaksAsBlanks(QString text);

} // namespace orisande
