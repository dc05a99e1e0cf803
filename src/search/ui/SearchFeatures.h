#pragma once

#include "book/PageComposition.h"

#include <QList>

namespace orisande {

class frmMain;
class FindTextController;
class NotePane;

// Attaches find text, the page's highlights and the note pane's rules to the
// main window; call once when its controls exist.
void AttachSearch(frmMain& window);

// The main window's routing into the search features.
FindTextController& FindText(frmMain& window);
NotePane& NotePaneOf(frmMain& window);
// After every page composition: shows the page's highlights.
void HighlightPage(frmMain& window, const QList<PageSection>& sections);
// "&Find Your Note..." once the note pane is shown.
void ShowNoteSearch();

} // namespace orisande
