#pragma once

#include "navigation/Bookmarks.h"

#include <QString>
#include <array>

namespace orisande {

struct ProgramSettings;

// The BookMark menu: positions 3 to 11 show the bookmarks of slots 0 to 8.
inline constexpr int FirstBookmarkMenuPosition = 3;

struct BookmarkMenuEntry
{
    QString caption; // numeral, a blank, the description; empty when not visible
    bool visible = false;
    friend bool operator==(const BookmarkMenuEntry&, const BookmarkMenuEntry&) = default;
};

// What CreateMenu puts at positions 3 to 11 (element 0 is position 3) for
// the bookmark table of settings. Only descriptions longer than one
// character are counted, and only that many entries (plus one) are looked
// at, in slot order.
std::array<BookmarkMenuEntry, UsableBookmarkSlots>
BookmarkMenuEntries(const ProgramSettings& settings);

} // namespace orisande
