#include "navigation/BookmarkMenu.h"

#include "settings/SettingsRecord.h"

#include <algorithm>

namespace orisande {

std::array<BookmarkMenuEntry, UsableBookmarkSlots> BookmarkMenuEntries()
{
    std::array<BookmarkMenuEntry, UsableBookmarkSlots> entries{};
    int counted = 0;
    for (int slot = 0; slot < UsableBookmarkSlots; ++slot) {
        if (BookMarkText[slot].size() > 1)
            ++counted;
    }
    const int last = std::min(counted, UsableBookmarkSlots - 1);
    for (int slot = 0; slot <= last; ++slot) {
        if (BookMarkText[slot].isEmpty())
            continue;
        entries[slot].caption = BookMarkSection[slot] + QLatin1Char(' ') + BookMarkText[slot];
        entries[slot].visible = true;
    }
    return entries;
}

} // namespace orisande
