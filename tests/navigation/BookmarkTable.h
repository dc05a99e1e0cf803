#pragma once

#include "settings/SettingsRecord.h"

#include <QString>

namespace orisande::test {

// Empties the whole bookmark table (all ten slots, identifiers "").
inline void ClearBookmarkTable()
{
    for (int slot = 0; slot < BookMarkSlots; ++slot) {
        BookMarkText[slot].clear();
        BookMarkSection[slot].clear();
        BookMarkPage[slot].clear();
        BookMarkID[slot].clear();
    }
}

inline void SetBookmark(int slot, const QString& text, const QString& section, const QString& page,
                        const QString& id)
{
    BookMarkText[slot] = text;
    BookMarkSection[slot] = section;
    BookMarkPage[slot] = page;
    BookMarkID[slot] = id;
}

struct BookmarkSlot
{
    QString text;
    QString section;
    QString page;
    QString id;
    friend bool operator==(const BookmarkSlot&, const BookmarkSlot&) = default;
};

inline BookmarkSlot Slot(int slot)
{
    return {BookMarkText[slot], BookMarkSection[slot], BookMarkPage[slot], BookMarkID[slot]};
}

inline char* toString(const BookmarkSlot& slot)
{
    return qstrdup(QStringLiteral("{\"%1\", \"%2\", \"%3\", \"%4\"}")
                       .arg(slot.text, slot.section, slot.page, slot.id)
                       .toUtf8()
                       .constData());
}

} // namespace orisande::test
