/*
 * Attaches the search features to the main window and routes calls to them. The window's direct
 * children serve as the registry: each feature is looked up there by its type, and the routing
 * functions attach first, then look up.
 */
#include "search/ui/SearchFeatures.h"

#include "search/ui/FindTextController.h"
#include "search/ui/NotePane.h"
#include "search/ui/PageHighlighter.h"
#include "search/ui/frmNoteSearch.h"
#include "shell/ui/frmMain.h"

namespace orisande {

void AttachSearch(frmMain& window)
{
    // The lookup before each creation makes repeated calls harmless to an attached feature: one
    // that is found is kept, not doubled.
    if (!window.findChild<FindTextController*>(QString(), Qt::FindDirectChildrenOnly))
        new FindTextController(window);
    if (!window.findChild<NotePane*>(QString(), Qt::FindDirectChildrenOnly))
        new NotePane(window);
    if (!window.findChild<PageHighlighter*>(QString(), Qt::FindDirectChildrenOnly))
        new PageHighlighter(window);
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

void HighlightPage(frmMain& window, const QList<PageSection>& sections)
{
    AttachSearch(window);
    window.findChild<PageHighlighter*>(QString(), Qt::FindDirectChildrenOnly)->showPage(sections);
}

void ShowNoteSearch()
{
    frmNoteSearch::Show();
}

} // namespace orisande
