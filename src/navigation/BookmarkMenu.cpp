/*
 * Builds the bookmark menu's captions from the settings table, first counting descriptions to find
 * how far to look and then filling entries at their slot's own index.
 */
#include "navigation/BookmarkMenu.h"

#include "settings/ProgramSettings.h"

#include <algorithm>

namespace orisande {

std::array<BookmarkMenuEntry, UsableBookmarkSlots>
BookmarkMenuEntries(const ProgramSettings& settings)
{
    std::array<BookmarkMenuEntry, UsableBookmarkSlots> entries{};
    int counted = 0;
    for (int slot = 0; slot < UsableBookmarkSlots; ++slot) {
        if (settings.BookMarkText[slot].size() > 1)
            ++counted;
    }
    // Three bookmarks in slots 0 to 2 give 3, an empty slot that is skipped; the cap stops a count
    // of 9 from indexing past the last entry.
    const int last = std::min(counted, UsableBookmarkSlots - 1);
    for (int slot = 0; slot <= last; ++slot) {
        if (settings.BookMarkText[slot].isEmpty())
            continue;
        entries[slot].caption =
            settings.BookMarkSection[slot] + QLatin1Char(' ') + settings.BookMarkText[slot];
        entries[slot].visible = true;
    }
    return entries;
}

} // namespace orisande
