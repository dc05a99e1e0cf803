#pragma once

namespace orisande {

// The program names its fonts by their Windows names ("Times New Roman", "MS Sans Serif",
// "Arial"); fontconfig maps the first and the last to the metric-compatible
// Liberation fonts, and this adds the same for "MS Sans Serif". The windows'
// own text is 8-point "MS Sans Serif", the size their controls are laid out
// for. Call once after the application object exists.
void InstallProgramFonts();

} // namespace orisande
