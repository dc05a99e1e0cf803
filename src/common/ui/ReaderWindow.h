#pragma once

#include <QString>

class QWidget;

namespace orisande {

class Dialogs;
class FrontReturnGuard;
class NoteBinding;
class OpenWindows;
struct ProgramFlags;
struct ProgramSettings;
struct QueryState;
class RecordSet;

// What the program's other windows see of the main window, the one the
// reader reads in: its public operations, never its controls. The main
// window implements it and hands it to every window and helper it makes.
class ReaderWindow
{
public:
    // The main window as a window: the parent of the dialogs it opens and of
    // their messages.
    virtual QWidget* asWidget() = 0;
    // The windows of the program that are shown one at a time.
    virtual OpenWindows& windows() = 0;
    // Where every message box and common dialog of the program goes.
    virtual Dialogs& dialogs() = 0;
    // What keeps the dialogs that come back to the front from taking it
    // from each other without end.
    virtual FrontReturnGuard& frontReturns() = 0;
    // The record set behind the page (the control datMain) and the binding
    // of the note box to its current section; valid once the book is loaded.
    virtual RecordSet& datMain() = 0;
    virtual NoteBinding& noteBinding() = 0;
    // What the program is doing with the record set, and the query
    // dialog's memory; both kept for the window's whole run.
    virtual ProgramFlags& flags() = 0;
    virtual QueryState& queryState() = 0;
    // The settings in memory, written to the settings store when the window
    // closes.
    virtual ProgramSettings& settings() = 0;

    // The text of the find box.
    virtual QString findText() const = 0;
    virtual void setFindText(const QString& text) = 0;
    // The text of the note box.
    virtual QString noteText() const = 0;
    // Activates the window and gives the note box the focus, with length
    // characters selected from start.
    virtual void selectInNote(int start, int length) = 0;

    // Composes the page that starts at the current record.
    virtual void WriteTextToScreen() = 0;
    // Gives the page and note boxes the font and colours of the display
    // settings and composes the page again (a new number of sections per
    // page takes effect too).
    virtual void ApplyDisplaySettings() = 0;
    // Lays the window out again: the note pane shown or not, and its height.
    virtual void relayout() = 0;
    // Rebuilds the bookmark entries of the BookMark menu.
    virtual void CreateMenu() = 0;
    // Puts the check mark on a menu entry named by its objectName
    // ("mnuFont_2"), or takes it off.
    virtual void checkMenuEntry(const QString& objectName, bool checked) = 0;
    // A fresh headers index of the record set as it is now.
    virtual void showHeadersIndex() = 0;

protected:
    ReaderWindow() = default;
    ~ReaderWindow() = default;
    ReaderWindow(const ReaderWindow&) = delete;
    ReaderWindow& operator=(const ReaderWindow&) = delete;
};

} // namespace orisande
