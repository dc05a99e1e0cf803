#pragma once

#include "settings/SettingsRecord.h"

class QWidget;

namespace orisande {

// Gives a text box the font of a settings record (DisplayFont), then its text
// colour and its background colour.
void ApplyDisplayFont(QWidget* box, const SettingsRecord& settings);

// Gives the main window's page and note boxes the font and colours of
// Settings and redraws the page, so that a new number of sections per page
// takes effect as well.
void ApplyDisplaySettings();

} // namespace orisande
