/*
 * Lists section headers from the main record set and jumps to the section of the chosen line.
 * Listing yields display lines and section IDs in parallel, and the row number in the list is the
 * only link between them, so the order of the lines must not change after filling. Choosing a line
 * looks up its ID, searches the record set for it and closes the dialog. While open, the window
 * takes the activation back from other windows of the program.
 */
#include "navigation/ui/frmHeaders.h"

#include "book/records/RecordSet.h"
#include "common/BusyCursor.h"
#include "common/ProgramFlags.h"
#include "common/ui/ActivationWatcher.h"
#include "common/ui/Dialogs.h"
#include "common/ui/OpenWindows.h"
#include "common/ui/TwipsGeometry.h"
#include "navigation/ui/NavigationHost.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

namespace orisande {
namespace {

// The lines pad the numeral to a fixed field, so they line up only in a
// fixed-pitch font.
QFont ListFont(const QFont& base)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    // QFontInfo describes the font actually matched, so this notices when Courier New is missing
    // and was replaced by a proportional face.
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font whose size was set in pixels reports -1 here; the list font then keeps its own size.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF());
    return font;
}

} // namespace

frmHeaders::frmHeaders(NavigationHost& reader, QWidget* parent) : QDialog(parent), m_reader(reader)
{
    setObjectName(QStringLiteral("frmHeaders"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(AllHeadersCaption);
    SetTwipsWidth(this, 8025);
    SetTwipsHeight(this, 5010);
    setFixedSize(size());

    m_famList = new QGroupBox(QStringLiteral("Double-Click the Paragraph to View"), this);
    m_famList->setObjectName(QStringLiteral("famList"));
    SetTwipsGeometry(m_famList, 120, 60, 7785, 4275);
    m_lstAll = new QListWidget(m_famList);
    m_lstAll->setObjectName(QStringLiteral("lstAll"));
    m_lstAll->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting would move lines away from their IDs in m_headerIDs.
    m_lstAll->setSortingEnabled(false);
    m_lstAll->setAccessibleName(m_famList->title());
    m_lstAll->setFont(ListFont(m_lstAll->font()));
    SetTwipsGeometry(m_lstAll, 120, 240, 7560, 3960);

    m_cmdOk = new QPushButton(QStringLiteral("&Go to this text"), this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    SetTwipsGeometry(m_cmdOk, 4560, 4500, 1695, 375);
    m_cmdOk->setDefault(true);
    m_cmdAll = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdAll->setObjectName(QStringLiteral("cmdAll"));
    SetTwipsGeometry(m_cmdAll, 6360, 4500, 1545, 375);

    // Enter reaches cmdOk as the default button; a double click on a line chooses it.
    connect(m_lstAll, &QListWidget::doubleClicked, this, &frmHeaders::chooseLine);
    connect(m_cmdOk, &QPushButton::clicked, this, &frmHeaders::chooseLine);
    connect(m_cmdAll, &QPushButton::clicked, this, &QWidget::close);
    m_activation = new ActivationWatcher(this, ActivationWatcher::Role::KeepsInFront);
    connect(m_activation, &ActivationWatcher::otherWindowActivated, this,
            &frmHeaders::otherWindowActivated);

    // Stays in scope until the constructor returns, so the busy cursor covers the listing below.
    const BusyCursor busy;
    SetupScreen();
}

void frmHeaders::SetupScreen()
{
    const HeaderListing listing = ListHeaders(m_reader.datMain(), m_reader.flags());
    CenterForm(this);
    m_lstAll->addItems(listing.lines);
    std::copy(listing.ids.cbegin(), listing.ids.cend(), m_headerIDs.begin());
    setWindowTitle(listing.caption);
    // A failed listing gets no preselected line, even if some lines were added.
    if (!listing.failed && m_lstAll->count() > 0)
        m_lstAll->setCurrentRow(0);
}

void frmHeaders::chooseLine()
{
    const int line = m_lstAll->currentRow();
    // The current row is -1 in an empty list. Qt can also make a row current without selecting it,
    // for instance when the list receives the focus, and such a row does not count as a choice.
    if (line < 0 || !m_lstAll->item(line)->isSelected())
        return;
    // The search comes before close(), which sets off the dialog's deletion.
    m_reader.datMain().FindFirst(SectionCriteria(m_headerIDs[line]));
    close();
}

void frmHeaders::otherWindowActivated()
{
    // raise() and activateWindow() do not show a hidden window, so show() goes first.
    show();
    raise();
    activateWindow();
    m_reader.dialogs().beep();
}

frmHeaders* ShowHeadersIndex(NavigationHost& reader)
{
    // Recreate, not BringToFront: an index left open could list an earlier state of the record
    // set.
    return reader.windows().show<frmHeaders>(OpenWindows::Policy::Recreate, [&reader] {
        return new frmHeaders(reader, reader.asWidget());
    });
}

} // namespace orisande
