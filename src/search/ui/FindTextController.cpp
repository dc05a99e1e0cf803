#include "search/ui/FindTextController.h"

#include "book/records/PageComposition.h"
#include "book/records/RecordSet.h"
#include "common/BusyCursor.h"
#include "common/Titles.h"
#include "common/ui/Dialogs.h"
#include "common/ui/TextBox.h"
#include "search/FindText.h"
#include "search/RecordSearch.h"
#include "search/ui/FindHost.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <array>

namespace orisande {

FindTextController::FindTextController(FindHost& reader, QLineEdit* txtFind, TextBox* txtMain)
    : m_reader(reader), m_txtFind(txtFind), m_txtMain(txtMain)
{
    setObjectName(QStringLiteral("findTextController"));
    m_txtFind->installEventFilter(this);
}

void FindTextController::cmdFind_Click(int index)
{
    // cmdFind_0 to cmdFind_3: "&Next", "&Previous", "&First", "&Last".
    constexpr std::array<SearchDirection, 4> Buttons{SearchDirection::Next,
                                                     SearchDirection::Previous,
                                                     SearchDirection::First, SearchDirection::Last};
    if (index >= 0 && index < int(Buttons.size()))
        find(Buttons[index]);
}

void FindTextController::find(SearchDirection direction)
{
    const QString findText = m_txtFind->text();
    if (findText.isEmpty()) {
        m_reader.dialogs().ShowInformation(m_reader.asWidget(), EmptyFindTextMessage);
        return;
    }
    RecordSet& records = m_reader.datMain();
    const RecordBookmark saved = records.Bookmark();
    m_txtMain->setFocus();

    // "&Next" looks on in the page shown before it looks in the sections after.
    if (direction == SearchDirection::Next && SearchCurrentTxtBox(findText))
        return;

    RecordSearchResult result;
    {
        const BusyCursor busy;
        result = SearchRecords(records, direction, FindTextCriteria(findText));
    }
    if (!result.error.isEmpty()) {
        m_reader.dialogs().message(m_reader.asWidget(),
                                   FindErrorPrefix + QStringLiteral("\n\n") + result.error,
                                   ApplicationTitle, MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    if (!result.found) {
        // The record set never left the saved row and its NoMatch is clear, so
        // going back recomposes the page without a second message.
        records.setBookmark(saved);
        m_reader.dialogs().ShowInformation(m_reader.asWidget(), NoMoreParagraphsMessage,
                                           ApplicationTitle);
        return;
    }
    // A row that cannot be read now (another program took the book since
    // the find) has been reported; the page stays as it was.
    if (!records.setBookmark(*result.found))
        return;
    selectFirstHit(findText);
}

void FindTextController::selectFirstHit(const QString& findText)
{
    TextBox* page = m_txtMain;
    const int hit = FindInPage(page->text(), findText, 0);
    // A found row does not guarantee a hit: the criteria drop the find text's end blanks, while
    // FindInPage is given the text as typed. The row stays current and no selection is set.
    if (hit < 0)
        return;
    page->setFocus();
    page->setSelStart(hit);
    page->setSelLength(int(findText.size()));
}

bool FindTextController::SearchCurrentTxtBox(const QString& locate)
{
    TextBox* page = m_txtMain;
    // The search goes on from the selection's start, so moving the selection on the page also
    // moves the point where the next find begins.
    const std::optional<int> hit = NextHitInPage(page->text(), page->SelStart(), locate);
    if (!hit)
        return false;
    page->setSelStart(*hit);
    page->setSelLength(int(locate.size()));
    page->setFocus();
    return true;
}

void FindTextController::txtFind_KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        find(SearchDirection::Next);
    m_txtMain->setSelLength(0);
}

bool FindTextController::eventFilter(QObject* watched, QEvent* event)
{
    // Enter reaches txtFind_KeyDown through the main window's txtFind_Enter.
    if (event->type() == QEvent::KeyPress && watched == m_txtFind) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is left out because it arrives by the other route; handling it here too would run
        // the find twice for one key press.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            txtFind_KeyDown(key);
    }
    // The key is not used up, so it still reaches the find box and is typed there.
    return QObject::eventFilter(watched, event);
}

} // namespace orisande
