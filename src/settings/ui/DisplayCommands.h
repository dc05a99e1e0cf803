#pragma once

#include <QtGlobal>
#include <array>

namespace orisande {

class DisplayHost;

// The point sizes of the View menu's "&Font Size" entries 0 to 4.
inline constexpr std::array<qint16, 5> FontSizeEntrySizes{10, 14, 17, 24, 30};
inline constexpr int SectionsPerPageEntries = 10;

// "&Font Size" entry 0 to 4: FontSize takes its size and the display
// settings are applied. False, doing nothing, for another entry.
bool FontSizeCommand(DisplayHost& reader, int entry);
// "&Sections per page" entry 1 to 10: ParagraphsPerPage takes its number
// and the page is redrawn; the go-to list ignores the selection changes
// meanwhile.
void SectionsPerPageCommand(DisplayHost& reader, int sections);
// "&Note Window": shows or removes the note pane.
void NoteWindowCommand(DisplayHost& reader);

} // namespace orisande
