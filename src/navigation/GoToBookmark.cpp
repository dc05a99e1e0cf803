/*
 * Turns a menu position into a slot, 3 becoming 0, and searches the record set only if that slot
 * yields an identifier.
 */
#include "navigation/GoToBookmark.h"

#include "book/RecordSet.h"
#include "navigation/BookmarkMenu.h"

namespace orisande {

bool GoToBookmark(RecordSet& records, int menuPosition)
{
    const std::optional<qint64> id = BookmarkTargetId(menuPosition - FirstBookmarkMenuPosition);
    if (!id)
        return false;
    records.FindFirst(BookmarkCriteria(*id));
    return true;
}

} // namespace orisande
