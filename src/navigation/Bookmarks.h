#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace orisande {

struct ProgramSettings;

// Slots 0 to 8 of the bookmark table hold the reader's bookmarks; slot 9 is
// never filled, so the search for a free slot always ends there.
inline constexpr int UsableBookmarkSlots = 9;

inline const QString EmptyBookmarkDescriptionMessage =
    QStringLiteral("Please enter a description for this section's bookmark.");
inline const QString NoFreeBookmarkSlotMessage = QStringLiteral(
    "There are no more free spaces for your bookmarks. Use the BOOKMARK menu to delete one.");

// "Add BookMark to Section: XII, page 57" for a record's numeral and page.
QString AddBookmarkCaption(const QVariant& roman, const QVariant& page);

// The first slot whose description is empty, 0 to 9; none when none is.
std::optional<int> FindFreeBookmarkSlot(const ProgramSettings& settings);

enum class AddBookmarkOutcome
{
    Added,
    EmptyDescription,
    NoFreeSlot,
    NoRecord, // the record set has no current record
};

// Stores a bookmark on the record with these fields in the first free slot
// of the bookmark table: the trimmed description, the page as text (empty
// for a null page), the trimmed numeral and the ID.
AddBookmarkOutcome AddBookmark(ProgramSettings& settings, const QString& description,
                               const QVariant& id, const QVariant& roman, const QVariant& page);

} // namespace orisande
