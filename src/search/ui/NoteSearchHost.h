#pragma once

#include "common/ui/WindowOwner.h"

#include <QString>

namespace orisande {

class NoteBinding;
class RecordSet;

// What the note search uses of the main window: the record set it moves,
// the note box it selects the hit in.
class NoteSearchHost : public virtual WindowOwner
{
public:
    // Valid once the book is loaded.
    virtual RecordSet& datMain() = 0;
    virtual NoteBinding& noteBinding() = 0;
    // The text of the note box.
    virtual QString noteText() const = 0;
    // Activates the window and gives the note box the focus, with length
    // characters selected from start.
    virtual void selectInNote(int start, int length) = 0;

protected:
    ~NoteSearchHost() = default;
};

} // namespace orisande
