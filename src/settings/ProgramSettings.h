#pragma once

#include "settings/SettingsRecord.h"

#include <QString>
#include <array>

namespace orisande {

inline constexpr int BookMarkSlots = 10;

// The settings in memory: read from the settings store at start-up and
// written back at the end of the run. The start-up makes the program's one
// and hands it to the main window, which hands it on.
struct ProgramSettings
{
    SettingsRecord Settings;
    QString CommunityName;
    // The bookmark table, slot by slot.
    std::array<QString, BookMarkSlots> BookMarkText;
    std::array<QString, BookMarkSlots> BookMarkSection;
    std::array<QString, BookMarkSlots> BookMarkPage;
    std::array<QString, BookMarkSlots> BookMarkID; // text as stored; "-1" cleared, "" never used
};

} // namespace orisande
