#pragma once

#include "common/ui/WindowOwner.h"

namespace orisande {

struct ProgramSettings;
class RecordSet;

// What the bookmark dialogs use of the main window: the section it shows,
// the bookmark table of the settings and the BookMark menu that lists it.
class BookmarkHost : public virtual WindowOwner
{
public:
    // The record set behind the page; valid once the book is loaded.
    virtual RecordSet& datMain() = 0;
    virtual ProgramSettings& settings() = 0;
    // Rebuilds the bookmark entries of the BookMark menu.
    virtual void CreateMenu() = 0;

protected:
    ~BookmarkHost() = default;
};

} // namespace orisande
