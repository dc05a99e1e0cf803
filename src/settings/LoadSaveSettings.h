#pragma once

#include "settings/ProgramSettings.h"

#include <QString>
#include <QStringList>

namespace orisande {

class SettingsStore;

// Reads every key into settings: the record Settings, CommunityName and the
// bookmark table. A value that does not convert (or a ParagraphsPerPage
// outside 1..10) gets its default.
void LoadSettings(SettingsStore& store, ProgramSettings& settings);
// The same, returning the keys whose stored values were unusable and were
// replaced by their defaults (in reading order, spelled as they are written).
QStringList LoadSettingsReportingBadKeys(SettingsStore& store, ProgramSettings& settings);
// Writes every key from settings and the file to disk, then lets pending
// events run once. False when the file could not be written.
bool SaveSettings(SettingsStore& store, const ProgramSettings& settings);
// The in-memory state that an empty store gives.
SettingsRecord DefaultSettings();
inline const QString DefaultCommunityName =
    QStringLiteral("The Local Spiritual Assembly of the Bah\u00e1'\u00eds of ");

} // namespace orisande
