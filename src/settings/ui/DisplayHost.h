#pragma once

#include "common/ui/WindowOwner.h"

namespace orisande {

struct ProgramFlags;
struct ProgramSettings;

// What the display commands and the options dialog change in the main
// window: its display settings, which it then shows.
class DisplayHost : public virtual WindowOwner
{
public:
    // The settings in memory, written to the settings store when the window
    // closes.
    virtual ProgramSettings& settings() = 0;
    virtual ProgramFlags& flags() = 0;
    // Gives the page and note boxes the font and colours of the display
    // settings and composes the page again (a new number of sections per
    // page takes effect too); the window's menu marks follow the settings.
    virtual void ApplyDisplaySettings() = 0;
    // Lays the window out again: the note pane shown or not, and its height.
    virtual void relayout() = 0;

protected:
    ~DisplayHost() = default;
};

} // namespace orisande
