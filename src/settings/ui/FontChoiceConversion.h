#pragma once

#include "common/ui/Dialogs.h"
#include "settings/SettingsRecord.h"

namespace orisande {

// A point size as the settings keep it: the nearest whole number, a half
// going to the even neighbour (11.5 -> 12, 10.5 -> 10).
qint16 RoundFontSize(double pointSize);

// The font form's starting values from a settings record, and its answer back
// into the record (typeface, rounded size, bold and italic as 0 / -1).
FontChoice FontChoiceOf(const SettingsRecord& settings);
void TakeFontChoice(SettingsRecord& settings, const FontChoice& choice);

} // namespace orisande
