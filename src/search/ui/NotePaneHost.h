#pragma once

namespace orisande {

class NoteBinding;
struct ProgramSettings;

// What the note pane uses of the main window: the binding of the note box to
// the current section, the note height of the settings and the layout.
class NotePaneHost
{
public:
    // Valid once the book is loaded.
    virtual NoteBinding& noteBinding() = 0;
    virtual ProgramSettings& settings() = 0;
    // Lays the window out again: the note pane shown or not, and its height.
    virtual void relayout() = 0;

protected:
    NotePaneHost() = default;
    ~NotePaneHost() = default;
    NotePaneHost(const NotePaneHost&) = delete;
    NotePaneHost& operator=(const NotePaneHost&) = delete;
};

} // namespace orisande
