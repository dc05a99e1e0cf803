/*
 * Lists the sections that have a note and keeps the list in step with the book, going through the
 * Reader it was given to move to a section, test whether one is reachable, write the pending note
 * and show messages. The timer, the window's activation and Save As all call refresh(), which
 * calls fill() when the noted rows differ from those in m_listed. Every line carries its section's
 * id under SectionRole, by which fill() finds the chosen line again and goToLine() knows where to
 * go.
 */
#include "shell/ui/frmAllNotes.h"

#include "book/file/BookDatabase.h"
#include "book/notes/NotesListing.h"
#include "common/Titles.h"
#include "common/ui/Dialogs.h"
#include "common/ui/TabOrder.h"
#include "common/ui/TwipsGeometry.h"
#include "output/ui/SaveTextFile.h"

#include <QEvent>
#include <QListWidget>
#include <QPushButton>

namespace orisande {
namespace {

constexpr int SectionRole = Qt::UserRole;
// Notes written by another program reach the list within this time.
constexpr int WatchIntervalMs = 1000;

} // namespace

frmAllNotes::frmAllNotes(Reader reader, QWidget* parent)
    : QDialog(parent), m_reader(std::move(reader))
{
    setObjectName(QStringLiteral("frmAllNotes"));
    // Closing deletes the dialog, so it must be created with new, and a plain pointer to it is not
    // to be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("All Notes"));
    SetTwipsWidth(this, 7200);
    SetTwipsHeight(this, 5010);

    m_lstNotes = new QListWidget(this);
    m_lstNotes->setObjectName(QStringLiteral("lstNotes"));
    m_lstNotes->setAccessibleName(QStringLiteral("Sections with a note"));
    m_lstNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    SetTwipsGeometry(m_lstNotes, 120, 120, 6960, 4200);
    m_cmdGo = new QPushButton(QStringLiteral("&Go"), this);
    m_cmdGo->setObjectName(QStringLiteral("cmdGo"));
    SetTwipsGeometry(m_cmdGo, 2190, 4500, 1545, 375);
    m_cmdSaveAs = new QPushButton(QStringLiteral("Save &As..."), this);
    m_cmdSaveAs->setObjectName(QStringLiteral("cmdSaveAs"));
    SetTwipsGeometry(m_cmdSaveAs, 3885, 4500, 1545, 375);
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    SetTwipsGeometry(m_cmdClose, 5535, 4500, 1545, 375);
    SetTabOrder({m_lstNotes, m_cmdGo, m_cmdSaveAs, m_cmdClose});

    // The list takes Enter itself (activated); no button is the default.
    connect(m_lstNotes, &QListWidget::activated, this, &frmAllNotes::goToLine);
    connect(m_cmdGo, &QPushButton::clicked, this, &frmAllNotes::goToLine);
    connect(m_cmdSaveAs, &QPushButton::clicked, this, &frmAllNotes::saveAs);
    connect(m_cmdClose, &QPushButton::clicked, this, &QWidget::close);
    m_watch.setInterval(WatchIntervalMs);
    connect(&m_watch, &QTimer::timeout, this, &frmAllNotes::refresh);
    m_watch.start();
    CenterForm(this);
    fill();
    m_lstNotes->setFocus();
}

void frmAllNotes::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // This event comes both when the window gains the activation and when it loses it; the second
    // test keeps the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
}

void frmAllNotes::refresh()
{
    // Equal rows leave the list alone, so the reader's scroll position is not disturbed every
    // second.
    if (m_reader.book.notedRows().rows != m_listed)
        fill();
}

void frmAllNotes::fill()
{
    // Read before the listing: a note written between the two reads then makes the next refresh()
    // fill again. In the other order it would count as listed without being shown.
    m_listed = m_reader.book.notedRows().rows;
    const QListWidgetItem* current = m_lstNotes->currentItem();
    // Copied out now, as clear() deletes the items and current with them. It stays invalid when no
    // line was chosen.
    const QVariant chosen = current ? current->data(SectionRole) : QVariant();
    const NotesListing listing = ListNotesOfOpenBook(m_reader.book);
    m_lstNotes->clear();
    for (const NoteEntry& entry : listing.entries) {
        // One arg() call fills all three places in a single pass, so a "%1" typed in a note is
        // left as it is.
        auto* item = new QListWidgetItem(
            QStringLiteral("%1  p.%2   %3").arg(entry.numeral, entry.page, entry.firstLine),
            m_lstNotes);
        item->setData(SectionRole, entry.id);
        if (!m_reader.reachable(entry.id))
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        if (chosen.isValid() && chosen.toLongLong() == entry.id)
            m_lstNotes->setCurrentItem(item);
    }
    // Nothing was chosen before, or the chosen section has lost its note.
    if (!m_lstNotes->currentItem() && m_lstNotes->count() > 0)
        m_lstNotes->setCurrentRow(0);
}

void frmAllNotes::goToLine()
{
    const QListWidgetItem* item = m_lstNotes->currentItem();
    // A greyed line can still be the current one, since fill() may select it, so the flag is
    // tested here as well.
    if (item && (item->flags() & Qt::ItemIsEnabled))
        m_reader.goTo(item->data(SectionRole).toLongLong());
}

void frmAllNotes::saveAs()
{
    // Written first, so that the note being edited is in both the list and the saved text.
    m_reader.writePendingNote();
    refresh();
    const NotesListing listing = ListNotesOfOpenBook(m_reader.book);
    if (!listing.error.isEmpty()) {
        m_reader.dialogs.message(this, listing.error, ProductTitle, MessageIcon::Exclamation);
        return;
    }
    SaveTextFile(m_reader.dialogs, this, QStringLiteral("Save All Notes As"),
                 listing.text.toUtf8());
}

} // namespace orisande
