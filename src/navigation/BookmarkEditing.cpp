#include "navigation/BookmarkEditing.h"

#include "navigation/PageNavigation.h"
#include "settings/SettingsRecord.h"

namespace orisande {
namespace {

// The leading number as the identifier text the table stores.
QString IdentifierText(const QString& caption)
{
    const double value = LeadingNumber(caption);
    if (value == double(qint64(value)))
        return QString::number(qint64(value));
    return QString::number(value);
}

} // namespace

BookmarkEditorRows BookmarkEditorRowsFromTable()
{
    BookmarkEditorRows rows{};
    for (int slot = 0; slot < UsableBookmarkSlots; ++slot) {
        if (LeadingNumber(BookMarkID[slot]) <= 0)
            continue;
        rows[slot] = {true, BookMarkText[slot], BookMarkSection[slot], BookMarkPage[slot],
                      BookMarkID[slot]};
    }
    return rows;
}

void CompactBookmarks(const BookmarkEditorRows& rows)
{
    int next = 0;
    for (int row = 0; row < UsableBookmarkSlots; ++row) {
        BookMarkText[row].clear();
        BookMarkPage[row].clear();
        BookMarkSection[row].clear();
        BookMarkID[row] = QStringLiteral("-1");
        if (rows[row].description.isEmpty())
            continue;
        BookMarkText[next] = rows[row].description;
        BookMarkPage[next] = rows[row].page;
        BookMarkSection[next] = rows[row].section;
        BookMarkID[next] = IdentifierText(rows[row].id);
        ++next;
    }
}

} // namespace orisande
