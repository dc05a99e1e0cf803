#pragma once

#include "settings/SettingsRecord.h"

#include <QFont>

namespace orisande {

// The font of a text box given the display settings: bold, size, typeface,
// italic, in that order, over what the box had. A size outside the sizes the
// settings accept (SmallestFontSize to LargestFontSize) is taken as the
// nearest of them.
QFont DisplayFont(QFont font, const SettingsRecord& settings);

} // namespace orisande
