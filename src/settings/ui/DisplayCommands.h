#pragma once

#include <QtGlobal>
#include <array>

namespace orisande {

class ReaderWindow;

// The point sizes of the View menu's "&Font Size" entries 0 to 4.
inline constexpr std::array<qint16, 5> FontSizeEntrySizes{10, 14, 17, 24, 30};
inline constexpr int SectionsPerPageEntries = 10;

// "&Font Size" entry 0 to 4: the check mark moves to it, FontSize takes its
// size and the display settings are applied.
void FontSizeCommand(ReaderWindow& reader, int entry);
// "&Sections per page" entry 1 to 10: ParagraphsPerPage takes its number,
// the check mark follows and the page is redrawn; the go-to list ignores the
// selection changes meanwhile.
void SectionsPerPageCommand(ReaderWindow& reader, int sections);
// "&Note Window": shows or removes the note pane, with its check mark.
void NoteWindowCommand(ReaderWindow& reader);
// Puts the only check mark of "&Sections per page" on ParagraphsPerPage.
void CheckSectionsPerPageEntry(ReaderWindow& reader);

} // namespace orisande
