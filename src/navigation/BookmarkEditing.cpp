/*
 * Carries bookmarks between the settings table and the editor's rows. BookmarkEditorRowsFromTable
 * keeps each slot's index, so gaps stay visible as hidden rows, while CompactBookmarks closes them
 * when writing back. Both read identifiers through LeadingNumber.
 */
#include "navigation/BookmarkEditing.h"

#include "navigation/PageNavigation.h"
#include "settings/ProgramSettings.h"

namespace orisande {
namespace {

// The leading number as the identifier text the table stores.
QString IdentifierText(const QString& caption)
{
    const double value = LeadingNumber(caption);
    // Whole numbers take the integer form, since the double form below keeps six digits and would
    // turn 1234567 into 1.23457e+06.
    if (value == double(qint64(value)))
        return QString::number(qint64(value));
    return QString::number(value);
}

} // namespace

BookmarkEditorRows BookmarkEditorRowsFromTable(const ProgramSettings& settings)
{
    BookmarkEditorRows rows{};
    for (int slot = 0; slot < UsableBookmarkSlots; ++slot) {
        if (LeadingNumber(settings.BookMarkID[slot]) <= 0)
            continue;
        rows[slot] = {true, settings.BookMarkText[slot], settings.BookMarkSection[slot],
                      settings.BookMarkPage[slot], settings.BookMarkID[slot]};
    }
    return rows;
}

void CompactBookmarks(ProgramSettings& settings, const BookmarkEditorRows& rows)
{
    int next = 0;
    for (int row = 0; row < UsableBookmarkSlots; ++row) {
        // Clearing and writing share one loop because next never passes row. With rows 0 and 2
        // filled, row 2 clears slot 2 and then fills slot 1.
        settings.BookMarkText[row].clear();
        settings.BookMarkPage[row].clear();
        settings.BookMarkSection[row].clear();
        settings.BookMarkID[row] = QStringLiteral("-1");
        if (rows[row].description.isEmpty())
            continue;
        settings.BookMarkText[next] = rows[row].description;
        settings.BookMarkPage[next] = rows[row].page;
        settings.BookMarkSection[next] = rows[row].section;
        settings.BookMarkID[next] = IdentifierText(rows[row].id);
        ++next;
    }
}

} // namespace orisande
