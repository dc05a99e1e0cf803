// The main window's menu commands and the handlers of its controls.
#include "book/file/BookDatabase.h"
#include "book/records/RecordSet.h"
#include "common/ProgramFlags.h"
#include "common/Titles.h"
#include "common/ui/Dialogs.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "feast/ui/frmFeast.h"
#include "navigation/BookmarkMenu.h"
#include "navigation/PageNavigation.h"
#include "navigation/ui/SectionScrollBar.h"
#include "navigation/ui/frmAddBookMark.h"
#include "navigation/ui/frmBookMark.h"
#include "navigation/ui/frmGoto.h"
#include "output/ExportFile.h"
#include "output/ui/ExportText.h"
#include "output/ui/PrintText.h"
#include "output/ui/frmTempWindow.h"
#include "search/PlaceScan.h"
#include "search/ui/FindTextController.h"
#include "search/ui/QueryCommands.h"
#include "search/ui/frmFindAll.h"
#include "search/ui/frmNoteSearch.h"
#include "search/ui/frmQuery.h"
#include "settings/ProgramSettings.h"
#include "settings/ui/DisplayCommands.h"
#include "settings/ui/frmOptions.h"
#include "shell/ui/MainControls.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindowViews.h"
#include "shell/ui/ReadingTrail.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <array>

namespace orisande {
namespace {

// Turns menu choices, button clicks and scroll bar movements into calls on the record set, the
// dialogs and the search and display helpers. Menu commands enter through RunMenuCommand; the
// signals of the controls arrive at the handlers further down. Jumps to a section end in
// m_datMain, by FindFirst with a section number or by a bookmark on a row id. The handlers do not
// fill the page themselves after such a move. Bookmark menu positions must agree between
// CreateMenu, which labels the entries, and RunMenuCommand, which turns a position back into a
// slot.
const QString HighlightFirstMessage = QStringLiteral("Please highlight some text first");

} // namespace

// The index counts for SectionsPerPage, FontSize and GoToBookmark; the other commands ignore it.
// There is no default label, so a compiler that checks switches over an enum can point out a
// command added without a case.
void frmMain::RunMenuCommand(MenuCommand command, int index)
{
    switch (command) {
    case MenuCommand::Print:
        PrintPage(m_dialogs, m_printer.printer(), this, m_controls->txtMain->text(),
                  m_datMain->field(QStringLiteral("page")));
        break;
    case MenuCommand::PrintPreview:
        PreviewPage(m_dialogs, m_printer.printer(), this, m_controls->txtMain->text(),
                    m_datMain->field(QStringLiteral("page")));
        break;
    case MenuCommand::ExportToTextFile:
        ExportText(m_dialogs, this,
                   ExportInputs{windowTitle(), m_controls->txtMain->text(),
                                m_controls->txtNote->text(),
                                m_datMain->field(QStringLiteral("page"))});
        break;
    case MenuCommand::Exit:
        close();
        break;
    case MenuCommand::Copy:
        copyPage();
        break;
    case MenuCommand::TextInNewWindow:
        ShowTempWindow(m_windows, m_controls->txtMain->text(), m_settings.Settings, m_dialogs);
        break;
    case MenuCommand::HeadersIndex:
        showHeadersIndex();
        break;
    case MenuCommand::NoteWindow:
        NoteWindowCommand(m_views->display);
        showDisplayMarks();
        break;
    case MenuCommand::SectionsPerPage:
        SectionsPerPageCommand(m_views->display, index);
        break;
    case MenuCommand::FontSize:
        // The check mark moves to the chosen entry on a true result; on false the marks stay as
        // they were.
        if (FontSizeCommand(m_views->display, index))
            checkFontSizeEntry(index);
        break;
    case MenuCommand::Options:
        ShowOptions(m_views->display);
        break;
    case MenuCommand::FindYourNote:
        // The note search works on the note pane: show it first.
        if (!MenuChecked(menuEntry(QStringLiteral("mnuView_2")))) {
            NoteWindowCommand(m_views->display);
            showDisplayMarks();
        }
        ShowNoteSearch(m_views->noteSearch);
        break;
    case MenuCommand::GotoPage:
        m_windows.show<frmGoto>(OpenWindows::Policy::BringToFront,
                                [this] { return new frmGoto(m_views->navigation); });
        break;
    case MenuCommand::FeastWizard:
        OpenFeastWizard(m_windows, m_datMain->databaseName(),
                        {m_settings, m_store, m_feastSelection, m_printer, m_dialogs,
                         &m_database->searchIndex()});
        break;
    case MenuCommand::AddBookmark:
        ShowAddBookmark(m_views->bookmarks);
        break;
    case MenuCommand::EditBookmarks:
        ShowBookmarkEditor(m_views->bookmarks);
        break;
    case MenuCommand::GoToBookmark:
        // The index is a position in the menu, not a slot. The position FirstBookmarkMenuPosition
        // + 2, for example, gives slot 2, the reverse of the sum in CreateMenu.
        goToBookmark(index - FirstBookmarkMenuPosition);
        break;
    case MenuCommand::OtherTitles:
        break;
    case MenuCommand::FindAll:
        ShowFindAll();
        break;
    case MenuCommand::About:
        m_windows.show<frmAbout>(OpenWindows::Policy::Recreate,
                                 [this] { return new frmAbout(this); });
        break;
    case MenuCommand::CopyWithReference:
        copyWithReference();
        break;
    case MenuCommand::Back:
        m_trail->back();
        break;
    case MenuCommand::Forward:
        m_trail->forward();
        break;
    case MenuCommand::History:
        showHistory();
        break;
    case MenuCommand::AllNotes:
        showAllNotes();
        break;
    }
}

void frmMain::ShowFindAll()
{
    // The rows are a snapshot taken before the window is made. The factory below captures them by
    // reference and moves them out, so it must run within this call to show, and no more than
    // once.
    FindAllRows rows = recordSetRows();
    // A second Find All replaces the first, even while it is still filling.
    m_windows.show<frmFindAll>(OpenWindows::Policy::Recreate, [this, &rows] {
        // The window searches the ids it is handed here, while the reader may go on to change the
        // record set. A place it reports can therefore be out of date, which GoToPlace has to
        // allow for.
        return new frmFindAll(
            *m_database, std::move(rows), m_controls->txtFind->text(),
            [this](const FoundPlace& place) { GoToPlace(place); }, this);
    });
}

// The order matters: the trail hears of the jump first, then the record moves, and the selection
// comes last because its offsets belong to the text of the new section.
void frmMain::GoToPlace(const FoundPlace& place)
{
    // Each choice is a jump of its own, under the trail's rule for jumps.
    m_trail->commandBegins();
    if (!m_datMain->setBookmark(RecordBookmark{place.id, true}))
        return; // the section has left the record set, or its note could not be saved
    // The end is exclusive: start 10 and length 5 give 15, which is accepted when the page holds
    // at least 15 characters. If it holds fewer, the section stays shown without a selection.
    const int end = place.start + place.length;
    if (end > m_controls->txtMain->text().size())
        return; // beyond what the page can show
    m_controls->txtMain->setFocus();
    m_controls->txtMain->setSelStart(place.start);
    m_controls->txtMain->setSelLength(place.length);
}

// Copies the highlighted part of the page, not the whole of it. When the message is shown instead,
// the clipboard keeps what it held.
void frmMain::copyPage()
{
    if (m_controls->txtMain->SelLength() > 1) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(m_controls->txtMain->SelText());
    } else {
        m_dialogs.ShowInformation(this, HighlightFirstMessage);
    }
}

// Takes a slot counted from zero and looks up the section identifier stored there as text. With "
// 12 " in the slot, trimming and conversion give 12 and the record set is asked for section 12.
void frmMain::goToBookmark(int slot)
{
    // This has to come before the cast to size_t below, which would turn a negative slot into a
    // huge subscript.
    if (slot < 0 || slot >= UsableBookmarkSlots)
        return;
    const QString id = m_settings.BookMarkID[std::size_t(slot)].trimmed();
    bool isNumber = false;
    const qlonglong section = id.toLongLong(&isNumber);
    if (!isNumber)
        return; // an empty slot, or an identifier that names no row
    m_datMain->FindFirst(SectionCriteria(section));
}

// Relabels and shows or hides entries that already exist, so it can run again whenever the
// bookmarks change. The main menu must have been built before, since the entries are looked up by
// name and used at once.
void frmMain::CreateMenu()
{
    const auto entries = BookmarkMenuEntries(m_settings);
    for (int slot = 0; slot < UsableBookmarkSlots; ++slot) {
        const BookmarkMenuEntry& bookmark = entries[std::size_t(slot)];
        const int position = FirstBookmarkMenuPosition + slot;
        QAction* entry = menuEntry(QStringLiteral("mnuBookMark_%1").arg(position));
        // The reader's own "&" is shown, not taken as an access key.
        entry->setText(QString(bookmark.caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setVisible(bookmark.visible);
    }
}

// The index follows the order of the cmdFind buttons: 0 is Next, 1 Previous, 2 First and 3 Last.
void frmMain::cmdFind_Click(int index)
{
    m_findText->cmdFind_Click(index);
}

// Enter in the find box is handed on as a press of the Return key, so the controller decides what
// it starts.
void frmMain::txtFind_Enter()
{
    m_findText->txtFind_KeyDown(Qt::Key_Return);
}

void frmMain::cmdQuery_Click(int index)
{
    // cmdQuery_0 "&Query" and cmdQuery_1 "&UnQuery".
    enum class Button
    {
        Query,
        UnQuery
    };
    constexpr std::array<Button, 2> Buttons{Button::Query, Button::UnQuery};
    // The range is tested before the index is used as a subscript; a number without a button does
    // nothing.
    if (index < 0 || index >= int(Buttons.size()))
        return;
    switch (Buttons[index]) {
    case Button::Query:
        frmQuery::Show(m_views->query);
        break;
    case Button::UnQuery:
        UnQuery(m_views->query);
        break;
    }
}

// Has the same effect as the HeadersIndex menu command.
void frmMain::cmdGoTo_Click()
{
    showHeadersIndex();
}

void frmMain::cmbGoto_Click(int index)
{
    // A choice that arrives while this flag is set is dropped before the query test, so it brings
    // up no message either.
    if (m_flags.UpdatingGotoList)
        return;
    if (m_flags.QueryActive) {
        m_dialogs.message(this, NotInQueryMessage, ProductTitle, MessageIcon::Exclamation,
                          MessageButtons::Ok);
        // The box already displays the choice that was just refused; this puts it back to the
        // section on the page.
        showCurrentSectionInGotoList();
        return;
    }
    // List entries count from 0 and sections from 1, so entry 4 asks for section 5.
    m_datMain->FindFirst(SectionCriteria(index + 1));
}

// Moves the page to the section whose number is the bar's new value. That works on the whole book
// table alone, so under any other record source the reader is asked to undo the query first.
void frmMain::hsbMain_Change()
{
    m_controls->cmdLocate->hide();
    // Errors from here on are ignored.
    if (m_datMain->recordSource() != BookTableName) {
        // The message takes the mouse release: stop an arrow's repeat first, or
        // it goes on behind the box and stacks further messages.
        m_controls->hsbMain->endPress();
        m_dialogs.ShowInformation(this, UnQueryFirstMessage);
        return;
    }
    // A counter rather than a flag, because the navigator's moves raise and lower it too and one
    // move may run inside another. The two steps must stay paired around the jump.
    ++m_focusStaysDepth;
    m_datMain->FindFirst(SectionCriteria(m_controls->hsbMain->value()));
    --m_focusStaysDepth;
}

// Runs during a drag and moves just the indicator; the page follows in hsbMain_Change.
void frmMain::hsbMain_Scroll()
{
    if (!m_controls->cmdLocate->isVisible())
        m_controls->cmdLocate->show();
    // With tracking off, value() stays at the old section until the thumb is let go, so the place
    // under the thumb is read from sliderPosition().
    const int value = m_controls->hsbMain->sliderPosition();
    const QRect locate = TwipsGeometry(m_controls->cmdLocate);
    const QPoint at = LocateIndicatorPosition(
        TwipsGeometry(m_controls->famMove).topLeft(), locate.width(), locate.height(),
        TwipsHeight(m_controls->hsbMain), value, m_controls->hsbMain->maximum());
    SetTwipsLeft(m_controls->cmdLocate, at.x());
    SetTwipsTop(m_controls->cmdLocate, at.y());
    m_controls->cmdLocate->setText(LocateIndicatorCaption(value));
    // The indicator shares its parent with the frames and would be drawn beneath them if it were
    // not brought to the top.
    m_controls->cmdLocate->raise();
}

} // namespace orisande
