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

namespace orisande {

FindTextController::FindTextController(FindHost& reader, QLineEdit* txtFind, TextBox* txtMain)
    : m_reader(reader), m_txtFind(txtFind), m_txtMain(txtMain)
{
    setObjectName(QStringLiteral("findTextController"));
    m_txtFind->installEventFilter(this);
}

void FindTextController::cmdFind_Click(int index)
{
    const QString findText = m_txtFind->text();
    if (findText.isEmpty()) {
        m_reader.dialogs().ShowInformation(m_reader.asWidget(), EmptyFindTextMessage);
        return;
    }
    RecordSet& records = m_reader.datMain();
    const RecordBookmark saved = records.Bookmark();
    m_txtMain->setFocus();

    SearchDirection direction = SearchDirection::Next;
    switch (index) {
    case 0:
        if (SearchCurrentTxtBox(findText))
            return;
        direction = SearchDirection::Next;
        break;
    case 1:
        direction = SearchDirection::Previous;
        break;
    case 2:
        direction = SearchDirection::First;
        break;
    case 3:
        direction = SearchDirection::Last;
        break;
    default:
        return;
    }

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
    records.setBookmark(*result.found);
    selectFirstHit(findText);
}

void FindTextController::selectFirstHit(const QString& findText)
{
    TextBox* page = m_txtMain;
    const int hit = FindInPage(page->text(), findText, 0);
    if (hit < 0)
        return;
    page->setFocus();
    page->setSelStart(hit);
    page->setSelLength(int(findText.size()));
}

bool FindTextController::SearchCurrentTxtBox(const QString& locate)
{
    TextBox* page = m_txtMain;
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
        cmdFind_Click(0);
    m_txtMain->setSelLength(0);
}

bool FindTextController::eventFilter(QObject* watched, QEvent* event)
{
    // Enter reaches txtFind_KeyDown through the main window's txtFind_Enter.
    if (event->type() == QEvent::KeyPress && watched == m_txtFind) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            txtFind_KeyDown(key);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orisande
