#pragma once

#include <QStringList>

namespace orisande {

// The arguments without the options that Qt takes for itself when the
// window system is set up (-platform offscreen, -style=Fusion, --reverse,
// ...), so the program's own options can be read, and their errors
// reported, before anything needs a display.
QStringList WithoutToolkitOptions(const QStringList& arguments);

} // namespace orisande
