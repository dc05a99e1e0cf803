#pragma once

#include "navigation/Bookmarks.h"

#include <QString>
#include <array>

namespace orisande {

struct ProgramSettings;

inline const QString NoBookmarksToEditMessage =
    QStringLiteral(" There are no Bookmarks to edit/remove. Please add at least one.");

// One row of the bookmark editor: the description box, the numeral and page
// labels and the hidden identifier.
struct BookmarkEditorRow
{
    bool shown = false;
    QString description;
    QString section;
    QString page;
    QString id;
    friend bool operator==(const BookmarkEditorRow&, const BookmarkEditorRow&) = default;
};
using BookmarkEditorRows = std::array<BookmarkEditorRow, UsableBookmarkSlots>;

// The rows as the editor opens with them from the bookmark table of
// settings: a row for each slot whose stored identifier starts with a
// positive number, the others hidden and empty.
BookmarkEditorRows BookmarkEditorRowsFromTable(const ProgramSettings& settings);

// The editor's OK: every row with a description (untrimmed) is written back,
// in row order, to slots 0, 1, ...; the slots after them are cleared with the
// identifier -1. Slot 9 is left alone.
void CompactBookmarks(ProgramSettings& settings, const BookmarkEditorRows& rows);

} // namespace orisande
