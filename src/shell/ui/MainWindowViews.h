#pragma once

#include "book/records/RecordChangeHandling.h"
#include "navigation/ui/BookmarkHost.h"
#include "navigation/ui/NavigationHost.h"
#include "search/ui/FindHost.h"
#include "search/ui/HighlightHost.h"
#include "search/ui/NotePaneHost.h"
#include "search/ui/NoteSearchHost.h"
#include "search/ui/QueryHost.h"
#include "settings/ui/DisplayHost.h"

namespace orisande {

class frmMain;

// A narrow view of the main window whose user opens windows of its own:
// their parent, the windows shown one at a time and the dialogs provider are
// the window's.
template <class View> class OwnerView : public View
{
public:
    explicit OwnerView(frmMain& window) : m_window(window) {}

    QWidget* asWidget() override;
    OpenWindows& windows() override;
    Dialogs& dialogs() override;

protected:
    frmMain& m_window;
};

class MainRecordChangeView final : public RecordChangeView
{
public:
    explicit MainRecordChangeView(frmMain& window) : m_window(window) {}
    void showInformation(const QString& text) override;
    void WriteTextToScreen() override;
    void selectGotoEntry(int index) override;

private:
    frmMain& m_window;
};

class MainNavigationView final : public OwnerView<NavigationHost>
{
public:
    using OwnerView::OwnerView;
    RecordSet& datMain() override;
    ProgramFlags& flags() override;
};

class MainBookmarkView final : public OwnerView<BookmarkHost>
{
public:
    using OwnerView::OwnerView;
    RecordSet& datMain() override;
    ProgramSettings& settings() override;
    void CreateMenu() override;
};

class MainDisplayView final : public OwnerView<DisplayHost>
{
public:
    using OwnerView::OwnerView;
    ProgramSettings& settings() override;
    ProgramFlags& flags() override;
    void ApplyDisplaySettings() override;
    void relayout() override;
};

class MainFindView final : public OwnerView<FindHost>
{
public:
    using OwnerView::OwnerView;
    RecordSet& datMain() override;
};

class MainHighlightView final : public HighlightHost
{
public:
    explicit MainHighlightView(frmMain& window) : m_window(window) {}
    RecordSet& datMain() override;
    ProgramFlags& flags() override;
    QueryState& queryState() override;

private:
    frmMain& m_window;
};

class MainNotePaneView final : public NotePaneHost
{
public:
    explicit MainNotePaneView(frmMain& window) : m_window(window) {}
    NoteBinding& noteBinding() override;
    ProgramSettings& settings() override;
    void relayout() override;

private:
    frmMain& m_window;
};

class MainNoteSearchView final : public OwnerView<NoteSearchHost>
{
public:
    using OwnerView::OwnerView;
    RecordSet& datMain() override;
    NoteBinding& noteBinding() override;
    QString noteText() const override;
    void selectInNote(int start, int length) override;
};

class MainQueryView final : public OwnerView<QueryHost>
{
public:
    using OwnerView::OwnerView;
    FrontReturnGuard& frontReturns() override;
    RecordSet& datMain() override;
    ProgramFlags& flags() override;
    QueryState& queryState() override;
    void setFindText(const QString& text) override;
    void WriteTextToScreen() override;
    void showHeadersIndex() override;
};

// The narrow views of the main window, one for each kind of user (what each
// offers is said where the view is declared), owned by the window: each
// forwards to the window, so a dialog's constructor shows what it uses of it.
struct MainWindowViews
{
    explicit MainWindowViews(frmMain& window)
        : recordChange(window), navigation(window), bookmarks(window), display(window),
          find(window), highlight(window), notePane(window), noteSearch(window), query(window)
    {}

    MainRecordChangeView recordChange;
    MainNavigationView navigation;
    MainBookmarkView bookmarks;
    MainDisplayView display;
    MainFindView find;
    MainHighlightView highlight;
    MainNotePaneView notePane;
    MainNoteSearchView noteSearch;
    MainQueryView query;
};

} // namespace orisande
