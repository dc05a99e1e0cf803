#pragma once

#include "settings/SettingsRecord.h"

class QWidget;

namespace orisande {

// Gives a text box the font of a settings record (bold, size, typeface,
// italic, in that order), then its text colour and its background colour.
void ApplyDisplayFont(QWidget* box, const SettingsRecord& settings);

} // namespace orisande
