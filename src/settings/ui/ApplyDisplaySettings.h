#pragma once

#include "settings/SettingsRecord.h"

class QWidget;

namespace orisande {

// Gives a text box the font of a settings record (DisplayFont), then its text
// colour and its background colour.
void ApplyDisplayFont(QWidget* box, const SettingsRecord& settings);

} // namespace orisande
