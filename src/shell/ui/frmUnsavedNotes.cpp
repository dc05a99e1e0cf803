/*
 * Shows the notes kept in files as a list and lets the user deal with them one by one. The
 * constructor takes the notes over, builds the controls and fills the list. Each button finds the
 * chosen row, does its work on the note, and then calls dropRow(), which takes the note out of
 * both the vector and the list. Those two must stay in the same order, because one row number
 * serves for both. When the last note goes the window closes and deletes itself.
 */
#include "shell/ui/frmUnsavedNotes.h"

#include "common/Titles.h"
#include "common/ui/Dialogs.h"
#include "common/ui/TabOrder.h"
#include "shell/ui/NoteGuard.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orisande {
namespace {

// The whole note is trimmed first, so blank lines at its top do not hide the text: a note of two
// empty lines and then "Amen" gives "Amen". A note of nothing but blanks gives "(blank)".
QString firstLine(const QString& note)
{
    const QString line = note.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.isEmpty() ? QStringLiteral("(blank)") : line;
}

// The accessible name is the caption without its shortcut mark, so "&Put Back" is read out as "Put
// Back".
QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(name);
    made->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    made->setAutoDefault(false);
    return made;
}

} // namespace

// The guard and the dialogs are held by reference and must outlive the window.
frmUnsavedNotes::frmUnsavedNotes(NoteGuard& guard, Dialogs& dialogs, QVector<KeptNote> notes,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), m_guard(guard), m_dialogs(dialogs), m_notes(std::move(notes))
{
    setObjectName(QStringLiteral("frmUnsavedNotes"));
    // Closing also deletes the window, so it must be made with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Unsaved Notes"));

    auto* label = new QLabel(QStringLiteral("&Notes kept in files because they could not be saved "
                                            "in the book:"),
                             this);
    label->setObjectName(QStringLiteral("lblUnsavedNotes"));
    m_lstUnsavedNotes = new QTreeWidget(this);
    m_lstUnsavedNotes->setObjectName(QStringLiteral("lstUnsavedNotes"));
    m_lstUnsavedNotes->setAccessibleName(QStringLiteral("Unsaved notes"));
    m_lstUnsavedNotes->setRootIsDecorated(false);
    m_lstUnsavedNotes->setColumnCount(3);
    m_lstUnsavedNotes->setHeaderLabels(
        {QStringLiteral("Section"), QStringLiteral("Kept"), QStringLiteral("First line")});
    m_lstUnsavedNotes->header()->setStretchLastSection(true);
    // The label's shortcut, Alt+N, moves the focus to the list.
    label->setBuddy(m_lstUnsavedNotes);

    m_cmdPutBack = button(this, QStringLiteral("cmdPutBack"), QStringLiteral("&Put Back"));
    m_cmdKeep = button(this, QStringLiteral("cmdKeep"), QStringLiteral("&Keep for Later"));
    m_cmdDiscard = button(this, QStringLiteral("cmdDiscard"), QStringLiteral("&Discard"));
    m_cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdPutBack);
    buttons->addWidget(m_cmdKeep);
    buttons->addWidget(m_cmdDiscard);
    buttons->addStretch();
    buttons->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_lstUnsavedNotes);
    layout->addLayout(buttons);
    SetTabOrder({m_lstUnsavedNotes, m_cmdPutBack, m_cmdKeep, m_cmdDiscard, m_cmdClose});

    connect(m_cmdPutBack, &QPushButton::clicked, this, &frmUnsavedNotes::cmdPutBack_Click);
    connect(m_cmdKeep, &QPushButton::clicked, this, &frmUnsavedNotes::cmdKeep_Click);
    connect(m_cmdDiscard, &QPushButton::clicked, this, &frmUnsavedNotes::cmdDiscard_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The list is filled after the controls are made, and its first row becomes the chosen one.
    fillList();
    resize(560, 260);
}

// Rows are added in the order of m_notes and the list is not sorted. Sorting it would make the
// buttons act on the wrong note.
void frmUnsavedNotes::fillList()
{
    m_lstUnsavedNotes->clear();
    for (const KeptNote& note : m_notes) {
        auto* item = new QTreeWidgetItem(m_lstUnsavedNotes,
                                         {SectionName(note.id),
                                          note.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                          firstLine(note.note)});
        // The tip on the first-line column shows up to 1000 characters, so a long note does not
        // fill the screen.
        item->setToolTip(2, note.note.left(1000));
    }
    if (!m_notes.isEmpty())
        m_lstUnsavedNotes->setCurrentItem(m_lstUnsavedNotes->topLevelItem(0));
}

// Gives -1 when no row is current, and the buttons then do nothing.
int frmUnsavedNotes::chosenRow() const
{
    QTreeWidgetItem* item = m_lstUnsavedNotes->currentItem();
    return item ? m_lstUnsavedNotes->indexOfTopLevelItem(item) : -1;
}

// The row must be valid: it is used as an index into the notes without a check.
void frmUnsavedNotes::dropRow(int row)
{
    m_notes.removeAt(row);
    // takeTopLevelItem() hands the item over to the caller, who has to delete it.
    delete m_lstUnsavedNotes->takeTopLevelItem(row);
    if (m_notes.isEmpty()) {
        // The deletion that follows close() waits for the event loop, so returning from here is
        // still in order.
        close();
        return;
    }
    // The row that moves up is chosen next. After row 2 of three is dropped, two are left and the
    // smaller of 2 and 1 chooses row 1, the new last one.
    m_lstUnsavedNotes->setCurrentItem(
        m_lstUnsavedNotes->topLevelItem(std::min(row, int(m_notes.size()) - 1)));
}

// An empty text from putBack() means success. On an error the note stays in the list, so the user
// can try again or choose otherwise.
void frmUnsavedNotes::cmdPutBack_Click()
{
    const int row = chosenRow();
    if (row < 0)
        return;
    const QString error = m_guard.putBack(m_notes.at(row));
    if (!error.isEmpty()) {
        m_dialogs.message(this, error, ProductTitle, MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    dropRow(row);
}

// Just the row goes. The file is not touched, which is what keeps the note for later.
void frmUnsavedNotes::cmdKeep_Click()
{
    const int row = chosenRow();
    if (row >= 0)
        dropRow(row);
}

void frmUnsavedNotes::cmdDiscard_Click()
{
    const int row = chosenRow();
    if (row < 0)
        return;
    // This refers into m_notes, so it may not be used once dropRow() has removed the note.
    const KeptNote& note = m_notes.at(row);
    if (m_dialogs.message(this,
                          QStringLiteral("Discard the note kept for section %1? It cannot be "
                                         "brought back.")
                              .arg(SectionName(note.id)),
                          ProductTitle, MessageIcon::Question,
                          MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // A file that is already gone counts as discarded. The row stays just when the removal failed
    // and the file is still there.
    if (!QFile::remove(note.path) && QFile::exists(note.path)) {
        m_dialogs.message(this, QStringLiteral("The file \"%1\" cannot be removed.").arg(note.path),
                          ProductTitle, MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    dropRow(row);
}

} // namespace orisande
