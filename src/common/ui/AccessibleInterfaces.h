#pragma once

namespace orisande {

// Installs the program's own accessible interfaces (once; a second call does
// nothing), before any window is made:
//  - a drop-down list reads its accessible name (or its label's) as its name
//    and its shown entry, without the padding blanks, as its value (Qt on
//    Linux reads the entry as the name);
//  - a window made as a dialog that is no QDialog is a dialog too.
void InstallAccessibleInterfaces();

} // namespace orisande
