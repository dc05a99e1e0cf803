#include "search/ui/SearchFeatures.h"

#include "search/ui/FindTextController.h"
#include "search/ui/NotePane.h"
#include "search/ui/frmNoteSearch.h"
#include "shell/ui/frmMain.h"

namespace orisande {

void AttachSearch(frmMain& window)
{
    if (!window.findChild<FindTextController*>(QString(), Qt::FindDirectChildrenOnly))
        new FindTextController(window);
    if (!window.findChild<NotePane*>(QString(), Qt::FindDirectChildrenOnly))
        new NotePane(window);
}

FindTextController& FindText(frmMain& window)
{
    AttachSearch(window);
    return *window.findChild<FindTextController*>(QString(), Qt::FindDirectChildrenOnly);
}

NotePane& NotePaneOf(frmMain& window)
{
    AttachSearch(window);
    return *window.findChild<NotePane*>(QString(), Qt::FindDirectChildrenOnly);
}

void ShowNoteSearch()
{
    frmNoteSearch::Show();
}

} // namespace orisande
