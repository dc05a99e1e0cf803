#pragma once

#include "common/ui/Dialogs.h"
#include "settings/SettingsRecord.h"

namespace orisande {

// A point size as the settings keep it: the nearest whole number, a half
// going to the even neighbour (11.5 -> 12, 10.5 -> 10).
qint16 RoundFontSize(double pointSize);

// The font form's starting values from a settings record, and its answer back
// into the record (typeface, rounded size, bold and italic as 0 / -1). A size
// outside the sizes the settings accept is kept as the nearest of them, so
// the record holds what the page shows and the next start reads it back.
FontChoice FontChoiceOf(const SettingsRecord& settings);
void TakeFontChoice(SettingsRecord& settings, const FontChoice& choice);

} // namespace orisande
