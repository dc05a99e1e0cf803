#include "search/ui/frmNoteSearch.h"

#include "book/notes/NoteBinding.h"
#include "book/records/RecordSet.h"
#include "common/BusyCursor.h"
#include "common/ui/Dialogs.h"
#include "common/ui/OpenWindows.h"
#include "common/ui/TabOrder.h"
#include "common/ui/TwipsGeometry.h"
#include "search/FindText.h"
#include "search/RecordSearch.h"
#include "search/ui/NoteSearchHost.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace orisande {
namespace {

constexpr int DialogWidth = 4530;
constexpr int DialogHeight = 990;

struct ButtonPlace
{
    const char* caption;
    int left;
    int top;
    int width;
};

// In index order; the tab order follows the search box and then this order.
constexpr ButtonPlace ButtonPlaces[] = {
    {"Find &First", 1050, 105, 1080},
    {"&Close", 3360, 525, 1110},
    {"Find &Next", 2205, 105, 1080},
    {"Find &Previous", 3360, 105, 1110},
};

} // namespace

frmNoteSearch* ShowNoteSearch(NoteSearchHost& reader)
{
    return reader.windows().show<frmNoteSearch>(OpenWindows::Policy::BringToFront,
                                                [&reader] { return new frmNoteSearch(reader); });
}

frmNoteSearch::frmNoteSearch(NoteSearchHost& reader) : m_reader(reader)
{
    setObjectName(QStringLiteral("frmNoteSearch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Search Notes"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);

    m_txtNoteSearch = new QLineEdit(this);
    m_txtNoteSearch->setObjectName(QStringLiteral("txtNoteSearch"));
    SetTwipsGeometry(m_txtNoteSearch, 945, 600, 2325, 285);

    m_lblNoteSearch = new QLabel(QStringLiteral("Find what:"), this);
    m_lblNoteSearch->setObjectName(QStringLiteral("lblNoteSearch"));
    SetTwipsGeometry(m_lblNoteSearch, 105, 630, 840, 255);
    m_lblNoteSearch->setBuddy(m_txtNoteSearch);
    m_txtNoteSearch->setAccessibleName(m_lblNoteSearch->text());

    for (int i = 0; i < 4; ++i) {
        const ButtonPlace& place = ButtonPlaces[i];
        auto* button = new QPushButton(QString::fromLatin1(place.caption), this);
        button->setObjectName(QStringLiteral("cmdNoteSearch_%1").arg(i));
        SetTwipsGeometry(button, place.left, place.top, place.width, 375);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdNoteSearch_Click(i); });
        m_cmdNoteSearch[i] = button;
    }
    m_cmdNoteSearch[0]->setDefault(true);
    SetScreenTabOrder(this, m_txtNoteSearch);
    m_txtNoteSearch->setFocus();

    // Load: the top right corner of the screen.
    SetTwipsGeometry(this, ScreenTwips(this).width() - DialogWidth, 0, DialogWidth, DialogHeight);
    setFixedSize(size());
}

frmNoteSearch::~frmNoteSearch() = default;

void frmNoteSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The corner takes the whole window, its frame included, which is known
    // only once the window is shown.
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.x() + area.width() - frameGeometry().width(), area.y());
    }
}

void frmNoteSearch::closeEvent(QCloseEvent* event)
{
    // Closed as it is: QDialog's own would reject(), which closes it again.
    event->accept();
}

void frmNoteSearch::reject()
{
    cmdNoteSearch_Click(1);
}

void frmNoteSearch::cmdNoteSearch_Click(int index)
{
    // cmdNoteSearch_0 to cmdNoteSearch_3; button 1 closes the dialog.
    constexpr std::array<std::optional<SearchDirection>, 4> Buttons{
        SearchDirection::First, std::nullopt, SearchDirection::Next, SearchDirection::Previous};
    if (index < 0 || index >= int(Buttons.size()))
        return;
    if (const std::optional<SearchDirection> direction = Buttons[index])
        search(*direction);
    else
        close();
}

void frmNoteSearch::search(SearchDirection direction)
{
    const QString searchText = m_txtNoteSearch->text();
    if (searchText.isEmpty()) {
        m_reader.dialogs().ShowInformation(this, EmptyNoteSearchMessage);
        m_txtNoteSearch->setFocus();
        return;
    }
    RecordSet& records = m_reader.datMain();
    // An edit still in the note box is the reader's note as he sees it: the
    // search finds it too.
    m_reader.noteBinding().flush();

    const BusyCursor busy;
    const RecordBookmark saved = records.Bookmark();
    if (!m_pattern || m_pattern->searchText() != searchText)
        m_pattern.emplace(searchText);
    const RecordSearchResult result = SearchNotes(records, direction, *m_pattern);
    if (!result.error.isEmpty()) {
        close();
        return;
    }
    if (!result.found) {
        m_reader.dialogs().ShowInformation(this,
                                           NoMoreNotesPrefix + QStringLiteral("\n\n") + searchText);
        // The record set has not moved and its NoMatch is clear: going back
        // recomposes the page without a second message.
        records.setBookmark(saved);
        return;
    }
    records.setBookmark(*result.found);
    m_reader.selectInNote(NoteHitStart(m_reader.noteText(), searchText), int(searchText.size()));
}

} // namespace orisande
