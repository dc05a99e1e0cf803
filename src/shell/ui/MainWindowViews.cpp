/*
 * Passes the calls of the narrow views on to the main window they were built with. OwnerView
 * answers the three calls shared by the views whose users open windows, and the final classes add
 * those of their own host interface. The views hold nothing but a reference to the window, so they
 * must not be used after it is gone, and results are asked of it anew at each call.
 */
#include "shell/ui/MainWindowViews.h"

#include "shell/ui/frmMain.h"

namespace orisande {

// The view is not a widget itself; it gives the window, which can then serve as a parent.
template <class View> QWidget* OwnerView<View>::asWidget()
{
    return &m_window;
}

template <class View> OpenWindows& OwnerView<View>::windows()
{
    return m_window.windows();
}

template <class View> Dialogs& OwnerView<View>::dialogs()
{
    return m_window.dialogs();
}

// The bodies above can be seen only in this file, so OwnerView is instantiated here for the hosts
// in use. A new host used with OwnerView belongs in this list too.
template class OwnerView<NavigationHost>;
template class OwnerView<BookmarkHost>;
template class OwnerView<DisplayHost>;
template class OwnerView<FindHost>;
template class OwnerView<NoteSearchHost>;
template class OwnerView<QueryHost>;

void MainRecordChangeView::showInformation(const QString& text)
{
    m_window.showInformation(text);
}

void MainRecordChangeView::WriteTextToScreen()
{
    m_window.WriteTextToScreen();
}

void MainRecordChangeView::selectGotoEntry(int index)
{
    m_window.selectGotoEntry(index);
}

RecordSet& MainNavigationView::datMain()
{
    return m_window.datMain();
}

ProgramFlags& MainNavigationView::flags()
{
    return m_window.flags();
}

RecordSet& MainBookmarkView::datMain()
{
    return m_window.datMain();
}

ProgramSettings& MainBookmarkView::settings()
{
    return m_window.settings();
}

void MainBookmarkView::CreateMenu()
{
    m_window.CreateMenu();
}

ProgramSettings& MainDisplayView::settings()
{
    return m_window.settings();
}

ProgramFlags& MainDisplayView::flags()
{
    return m_window.flags();
}

void MainDisplayView::ApplyDisplaySettings()
{
    m_window.ApplyDisplaySettings();
}

void MainDisplayView::relayout()
{
    m_window.relayout();
}

RecordSet& MainFindView::datMain()
{
    return m_window.datMain();
}

RecordSet& MainHighlightView::datMain()
{
    return m_window.datMain();
}

ProgramFlags& MainHighlightView::flags()
{
    return m_window.flags();
}

QueryState& MainHighlightView::queryState()
{
    return m_window.queryState();
}

NoteBinding& MainNotePaneView::noteBinding()
{
    return m_window.noteBinding();
}

ProgramSettings& MainNotePaneView::settings()
{
    return m_window.settings();
}

void MainNotePaneView::relayout()
{
    m_window.relayout();
}

RecordSet& MainNoteSearchView::datMain()
{
    return m_window.datMain();
}

NoteBinding& MainNoteSearchView::noteBinding()
{
    return m_window.noteBinding();
}

// The const covers only the view: m_window is a reference, so the window it names is not const
// here.
QString MainNoteSearchView::noteText() const
{
    return m_window.noteText();
}

void MainNoteSearchView::selectInNote(int start, int length)
{
    m_window.selectInNote(start, length);
}

FrontReturnGuard& MainQueryView::frontReturns()
{
    return m_window.frontReturns();
}

RecordSet& MainQueryView::datMain()
{
    return m_window.datMain();
}

ProgramFlags& MainQueryView::flags()
{
    return m_window.flags();
}

QueryState& MainQueryView::queryState()
{
    return m_window.queryState();
}

void MainQueryView::setFindText(const QString& text)
{
    m_window.setFindText(text);
}

// Leads to the same method of the window as the call of this name in MainRecordChangeView.
void MainQueryView::WriteTextToScreen()
{
    m_window.WriteTextToScreen();
}

void MainQueryView::showHeadersIndex()
{
    m_window.showHeadersIndex();
}

} // namespace orisande
