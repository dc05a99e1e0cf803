/*
 * Finds a place for a new bookmark in the settings' table and fills it. An empty description is
 * what marks a slot as free, so text, page, numeral and ID of a slot must be written together.
 */
#include "navigation/Bookmarks.h"

#include "settings/ProgramSettings.h"

namespace orisande {

QString AddBookmarkCaption(const QVariant& roman, const QVariant& page)
{
    return QStringLiteral("Add BookMark to Section: ") + roman.toString().trimmed() +
           QStringLiteral(", page ") + page.toString().trimmed();
}

std::optional<int> FindFreeBookmarkSlot(const ProgramSettings& settings)
{
    for (int slot = 0; slot < BookMarkSlots; ++slot) {
        if (settings.BookMarkText[slot].isEmpty())
            return slot;
    }
    return std::nullopt;
}

AddBookmarkOutcome AddBookmark(ProgramSettings& settings, const QString& description,
                               const QVariant& id, const QVariant& roman, const QVariant& page)
{
    const QString text = description.trimmed();
    // A description of blanks alone would be stored as an empty one, which marks a free slot.
    if (text.isEmpty())
        return AddBookmarkOutcome::EmptyDescription;
    const std::optional<int> free = FindFreeBookmarkSlot(settings);
    // With slots 0 to 8 taken the search returns 9, which is not below UsableBookmarkSlots (9), so
    // the table counts as full.
    if (!free || *free >= UsableBookmarkSlots)
        return AddBookmarkOutcome::NoFreeSlot;
    const int slot = *free;
    // The last check before the first write: every refusal leaves the table as it was.
    if (id.isNull())
        return AddBookmarkOutcome::NoRecord;
    settings.BookMarkText[slot] = text;
    settings.BookMarkPage[slot] = page.isNull() ? QString() : page.toString();
    settings.BookMarkSection[slot] = roman.toString().trimmed();
    settings.BookMarkID[slot] = id.toString();
    return AddBookmarkOutcome::Added;
}

} // namespace orisande
