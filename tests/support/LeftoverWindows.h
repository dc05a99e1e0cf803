#pragma once

#include <QStringList>

namespace orisande::test {

// Deletes the program's windows (objectName "frm...") that are still there,
// shown or hidden, and answers their names, sorted. A fixture calls it once it
// has closed what its test opened, as the reader would: then every name is a
// window the program forgot to close, and the next test starts clean.
QStringList DeleteLeftoverWindows();

} // namespace orisande::test
