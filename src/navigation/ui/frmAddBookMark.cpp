/*
 * A fixed-size dialog that takes a description and bookmarks the record current in the host's
 * record set. The constructor shows that record's numeral and page in the title, so the book must
 * be loaded before the dialog is made. Ok hands the text and the record's fields to AddBookmark,
 * and the outcome decides whether the dialog closes or stays open for another try.
 */
#include "navigation/ui/frmAddBookMark.h"

#include "book/records/RecordSet.h"
#include "common/Titles.h"
#include "common/ui/Dialogs.h"
#include "common/ui/OpenWindows.h"
#include "common/ui/TwipsGeometry.h"
#include "navigation/Bookmarks.h"
#include "navigation/ui/BookmarkHost.h"
#include "settings/ProgramSettings.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <limits>

namespace orisande {

frmAddBookMark::frmAddBookMark(BookmarkHost& reader, QWidget* parent)
    : QDialog(parent), m_reader(reader)
{
    setObjectName(QStringLiteral("frmAddBookMark"));
    // Closing also destroys the dialog, so a pointer from ShowAddBookmark must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Add Bookmark"));
    SetTwipsWidth(this, 4800);
    SetTwipsHeight(this, 1560);
    // Freezes the size set by the two calls above, so it has to follow them.
    setFixedSize(size());

    m_famDescribe = new QGroupBox(QStringLiteral("Describe your bookmark"), this);
    m_famDescribe->setObjectName(QStringLiteral("famDescribe"));
    SetTwipsGeometry(m_famDescribe, 120, 60, 4560, 855);
    m_txtAddBookMark = new QLineEdit(m_famDescribe);
    m_txtAddBookMark->setObjectName(QStringLiteral("txtAddBookMark"));
    // A QLineEdit otherwise stops at 32767 characters; this lifts that limit.
    m_txtAddBookMark->setMaxLength(std::numeric_limits<int>::max());
    SetTwipsGeometry(m_txtAddBookMark, 120, 360, 4320, 315);

    const QString captions[2] = {QStringLiteral("&Ok"), QStringLiteral("&Cancel")};
    for (int index = 0; index < 2; ++index) {
        m_cmdAddBookMark[index] = new QPushButton(captions[index], this);
        m_cmdAddBookMark[index]->setObjectName(QStringLiteral("cmdAddBookMark_%1").arg(index));
        // The buttons start at 2400 and 3585; the second ends at 3585 + 1095 = 4680, in line with
        // the right edge of the group box, 120 + 4560.
        SetTwipsGeometry(m_cmdAddBookMark[index], 2400 + 1185 * index, 1050, 1095, 375);
        connect(m_cmdAddBookMark[index], &QPushButton::clicked, this,
                [this, index] { cmdAddBookMark_Click(index); });
    }
    // Enter in the text field then presses Ok.
    m_cmdAddBookMark[0]->setDefault(true);

    CenterForm(this);
    const RecordSet& records = m_reader.datMain();
    setWindowTitle(AddBookmarkCaption(records.field(QStringLiteral("roman")),
                                      records.field(QStringLiteral("page"))));
}

void frmAddBookMark::cmdAddBookMark_Click(int index)
{
    // cmdAddBookMark_0 and cmdAddBookMark_1.
    enum class Button
    {
        Ok,
        Cancel
    };
    // The order must follow the captions in the constructor, since the index of the clicked button
    // selects the entry.
    constexpr std::array<Button, 2> Buttons{Button::Ok, Button::Cancel};
    if (index < 0 || index >= int(Buttons.size()))
        return;
    if (Buttons[index] == Button::Cancel) {
        close();
        return;
    }
    // The fields are read at the press and not kept from the constructor, so the bookmark takes
    // the record that is current now.
    const RecordSet& records = m_reader.datMain();
    switch (AddBookmark(m_reader.settings(), m_txtAddBookMark->text(),
                        records.field(QStringLiteral("ID")), records.field(QStringLiteral("roman")),
                        records.field(QStringLiteral("page")))) {
    // Here and with no free slot the dialog stays open after the message, and the typed text is
    // kept.
    case AddBookmarkOutcome::EmptyDescription:
        m_reader.dialogs().ShowInformation(this, EmptyBookmarkDescriptionMessage);
        return;
    case AddBookmarkOutcome::NoFreeSlot:
        m_reader.dialogs().ShowInformation(this, NoFreeBookmarkSlotMessage, ApplicationTitle);
        return;
    // Nothing is shown and the dialog stays open.
    case AddBookmarkOutcome::NoRecord:
        return;
    case AddBookmarkOutcome::Added:
        // The menu is rebuilt only after a bookmark was added; the other outcomes leave it as it
        // is.
        m_reader.CreateMenu();
        close();
        return;
    }
}

frmAddBookMark* ShowAddBookmark(BookmarkHost& reader)
{
    // The lambda makes the dialog as a child of the reader's widget, so Qt deletes it with that
    // widget if it is still open.
    return reader.windows().show<frmAddBookMark>(OpenWindows::Policy::BringToFront, [&reader] {
        return new frmAddBookMark(reader, reader.asWidget());
    });
}

} // namespace orisande
