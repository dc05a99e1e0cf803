/*
 * Fills, empties and reads slots of the bookmark table for tests. The table is four parallel
 * arrays in the settings, so a slot is the same index in each of them; reading one gathers the
 * four texts into a value that can be compared whole and printed. The slot index is not checked.
 */
#pragma once

#include "settings/ProgramSettings.h"

#include <QString>

namespace orisande::test {

// Empties the whole bookmark table (all ten slots, identifiers "").
inline void ClearBookmarkTable(ProgramSettings& table)
{
    for (int slot = 0; slot < BookMarkSlots; ++slot) {
        table.BookMarkText[slot].clear();
        table.BookMarkSection[slot].clear();
        table.BookMarkPage[slot].clear();
        table.BookMarkID[slot].clear();
    }
}

inline void SetBookmark(ProgramSettings& table, int slot, const QString& text,
                        const QString& section, const QString& page, const QString& id)
{
    table.BookMarkText[slot] = text;
    table.BookMarkSection[slot] = section;
    table.BookMarkPage[slot] = page;
    table.BookMarkID[slot] = id;
}

struct BookmarkSlot
{
    QString text;
    QString section;
    QString page;
    QString id;
    friend bool operator==(const BookmarkSlot&, const BookmarkSlot&) = default;
};

inline BookmarkSlot Slot(const ProgramSettings& table, int slot)
{
    return {table.BookMarkText[slot], table.BookMarkSection[slot], table.BookMarkPage[slot],
            table.BookMarkID[slot]};
}

inline char* toString(const BookmarkSlot& slot)
{
    // The test macros release the text with delete[], so it has to come from qstrdup, which also
    // copies it before the temporary byte array is gone.
    return qstrdup(QStringLiteral("{\"%1\", \"%2\", \"%3\", \"%4\"}")
                       .arg(slot.text, slot.section, slot.page, slot.id)
                       .toUtf8()
                       .constData());
}

} // namespace orisande::test
