/*
 * Builds a fixed-size dialog with one row of controls per usable bookmark slot, fills the rows
 * from the settings table and writes them back on "&Ok". Between those two moments the controls
 * themselves hold the edits: the Clear button only empties and hides parts of its row, so leaving
 * by "&Cancel" keeps the table as it was. A row's state is carried by the explicit visibility of
 * its description box, which is set on filling, removed on clearing and read again on saving.
 * After saving, the host rebuilds its menu from the changed bookmarks.
 */
#include "navigation/ui/frmBookMark.h"

#include "common/Titles.h"
#include "common/ui/Dialogs.h"
#include "common/ui/OpenWindows.h"
#include "common/ui/TabOrder.h"
#include "common/ui/TwipsGeometry.h"
#include "navigation/ui/BookmarkHost.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

namespace orisande {
namespace {

// In twips, inside the group box. Row 0 starts at 540 and row 8 at 540 + 420 * 8 = 3900; its edit
// box then spans 3870 to 4185, which still fits the group's height of 4335.
constexpr int FirstRowTop = 540;
constexpr int RowSpacing = 420;

} // namespace

frmBookMark::frmBookMark(BookmarkHost& reader, QWidget* parent) : QDialog(parent), m_reader(reader)
{
    setObjectName(QStringLiteral("frmBookMark"));
    // close() also destroys the dialog, so a pointer to it must not be kept past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Bookmarks"));
    SetTwipsWidth(this, 7575);
    SetTwipsHeight(this, 5010);
    // Has to follow the two twips calls, because it freezes whatever size they have produced.
    setFixedSize(size());

    m_famEdit = new QGroupBox(QStringLiteral("Edit/Remove your bookmark"), this);
    m_famEdit->setObjectName(QStringLiteral("famEdit"));
    SetTwipsGeometry(m_famEdit, 120, 60, 7335, 4335);

    const QString headings[3] = {QStringLiteral("Section"), QStringLiteral("Page"),
                                 QStringLiteral("Description:")};
    const int headingLefts[3] = {120, 1320, 2160};
    const int headingWidths[3] = {1095, 735, 3975};
    for (int column = 0; column < 3; ++column) {
        m_lblTitleSection[column] = new QLabel(headings[column], m_famEdit);
        m_lblTitleSection[column]->setObjectName(QStringLiteral("lblTitleSection_%1").arg(column));
        SetTwipsGeometry(m_lblTitleSection[column], headingLefts[column], 240,
                         headingWidths[column], 255);
    }

    for (int row = 0; row < UsableBookmarkSlots; ++row) {
        const int top = FirstRowTop + RowSpacing * row;
        Row& controls = m_rows[row];
        controls.lblSection = new QLabel(m_famEdit);
        controls.lblSection->setObjectName(QStringLiteral("lblSection_%1").arg(row));
        QFont bold = controls.lblSection->font();
        bold.setBold(true);
        controls.lblSection->setFont(bold);
        SetTwipsGeometry(controls.lblSection, 120, top, 1095, 285);
        controls.Label1 = new QLabel(m_famEdit);
        controls.Label1->setObjectName(QStringLiteral("Label1_%1").arg(row));
        SetTwipsGeometry(controls.Label1, 1320, top, 735, 285);
        controls.txtBookmark = new QLineEdit(m_famEdit);
        controls.txtBookmark->setObjectName(QStringLiteral("txtBookmark_%1").arg(row));
        SetTwipsGeometry(controls.txtBookmark, 2160, top - 30, 3975, 315);
        controls.cmdClear = new QPushButton(QStringLiteral("Clear"), m_famEdit);
        controls.cmdClear->setObjectName(QStringLiteral("cmdClear_%1").arg(row));
        // Push buttons in a QDialog are auto-default, so a focused Clear button would otherwise
        // take Enter over from "&Ok".
        controls.cmdClear->setAutoDefault(false);
        SetTwipsGeometry(controls.cmdClear, 6240, top - 30, 855, 315);
        // Never shown: this label only carries the bookmark's ID from filling to saving, which is
        // why it gets no geometry.
        controls.txtID = new QLabel(m_famEdit);
        controls.txtID->setObjectName(QStringLiteral("txtID_%1").arg(row));
        controls.txtID->setVisible(false);
        // The row is captured by value; the loop variable is gone by the time a button is clicked.
        connect(controls.cmdClear, &QPushButton::clicked, this,
                [this, row] { cmdClear_Click(row); });
    }

    // The position in these arrays is the index passed to cmdBookmark_Click, so their order must
    // match its Buttons table. The lefts put "&Ok" to the left of "&Cancel".
    const QString captions[2] = {QStringLiteral("&Cancel"), QStringLiteral("&Ok")};
    const int lefts[2] = {6360, 5160};
    for (int index = 0; index < 2; ++index) {
        m_cmdBookmark[index] = new QPushButton(captions[index], this);
        m_cmdBookmark[index]->setObjectName(QStringLiteral("cmdBookmark_%1").arg(index));
        SetTwipsGeometry(m_cmdBookmark[index], lefts[index], 4500, 1095, 375);
        connect(m_cmdBookmark[index], &QPushButton::clicked, this,
                [this, index] { cmdBookmark_Click(index); });
    }
    m_cmdBookmark[1]->setDefault(true);
    SetScreenTabOrder(this);

    CenterForm(this);
    // Comes last because it writes into the controls created above. With no bookmarks it also
    // brings up a message while the constructor is still running.
    SetupScreen();
}

// Takes a snapshot of the table and spreads it over the rows. A slot without a bookmark is only
// hidden; its texts are not touched, so they stay empty when the constructor makes this call.
void frmBookMark::SetupScreen()
{
    const BookmarkEditorRows rows = BookmarkEditorRowsFromTable(m_reader.settings());
    bool anyShown = false;
    for (int row = 0; row < UsableBookmarkSlots; ++row) {
        const Row& controls = m_rows[row];
        const BookmarkEditorRow& content = rows[row];
        if (content.shown) {
            controls.txtBookmark->setText(content.description);
            controls.lblSection->setText(content.section);
            controls.Label1->setText(content.page);
            controls.txtID->setText(content.id);
            // Must follow the setText calls, since the accessible names are built from the section
            // label's text.
            nameRow(row);
            anyShown = true;
        }
        // Sets the visibility explicitly for both cases, which is what the isHidden() test on
        // saving relies on.
        controls.txtBookmark->setVisible(content.shown);
        controls.lblSection->setVisible(content.shown);
        controls.Label1->setVisible(content.shown);
        controls.cmdClear->setVisible(content.shown);
    }
    if (!anyShown)
        m_reader.dialogs().ShowInformation(this, NoBookmarksToEditMessage, ApplicationTitle);
}

// A screen reader hears which bookmark a row's box and button belong to.
void frmBookMark::nameRow(int row)
{
    const Row& controls = m_rows[row];
    // For row 0 and section XII this gives "bookmark 1, section XII"; the button becomes "Clear
    // bookmark 1, section XII".
    const QString bookmark = QStringLiteral("bookmark %1, section %2")
                                 .arg(row + 1)
                                 .arg(controls.lblSection->text().trimmed());
    // Swaps the lower-case first letter for a capital, giving "Bookmark 1, section XII" for the
    // box.
    controls.txtBookmark->setAccessibleName(QLatin1Char('B') + bookmark.mid(1));
    controls.cmdClear->setAccessibleName(QStringLiteral("Clear ") + bookmark);
}

// Marks the row as removed by hiding its description box; the table changes only when "&Ok" is
// pressed. The section and page labels stay visible but blank, so the other rows keep their
// places.
void frmBookMark::cmdClear_Click(int row)
{
    const Row& controls = m_rows[row];
    controls.txtBookmark->clear();
    controls.txtBookmark->setVisible(false);
    controls.cmdClear->setVisible(false);
    controls.lblSection->clear();
    controls.Label1->clear();
    controls.txtID->clear();
}

void frmBookMark::cmdBookmark_Click(int index)
{
    // cmdBookmark_0 and cmdBookmark_1.
    enum class Button
    {
        Cancel,
        Ok
    };
    constexpr std::array<Button, 2> Buttons{Button::Cancel, Button::Ok};
    if (index < 0 || index >= int(Buttons.size()))
        return;
    if (Buttons[index] == Button::Ok) {
        // Each entry is filled by position, so the values must stay in the field order of
        // BookmarkEditorRow: shown, description, section, page, id.
        BookmarkEditorRows rows{};
        for (int row = 0; row < UsableBookmarkSlots; ++row) {
            const Row& controls = m_rows[row];
            // isHidden() tells whether the box itself was hidden. isVisible() would also be false
            // whenever the dialog is not on screen, and would then report each row as removed.
            rows[row] = {!controls.txtBookmark->isHidden(), controls.txtBookmark->text(),
                         controls.lblSection->text(), controls.Label1->text(),
                         controls.txtID->text()};
        }
        CompactBookmarks(m_reader.settings(), rows);
        // Runs after the table has been written, so that the menu is built from the new bookmarks.
        m_reader.CreateMenu();
    }
    // Both buttons end here; for "&Cancel" this is the only effect.
    close();
}

frmBookMark* ShowBookmarkEditor(BookmarkHost& reader)
{
    // The lambda builds a dialog when one is needed. It is parented to the main window, so Qt
    // destroys it with that window and m_reader does not outlive its host.
    return reader.windows().show<frmBookMark>(OpenWindows::Policy::BringToFront, [&reader] {
        return new frmBookMark(reader, reader.asWidget());
    });
}

} // namespace orisande
