#pragma once

#include "common/ui/WindowOwner.h"

namespace orisande {

struct ProgramFlags;
class RecordSet;

// What the go-to-page dialog and the headers index use of the main window:
// they move its record set, telling the record-change handling why.
class NavigationHost : public virtual WindowOwner
{
public:
    // The record set behind the page; valid once the book is loaded.
    virtual RecordSet& datMain() = 0;
    virtual ProgramFlags& flags() = 0;

protected:
    ~NavigationHost() = default;
};

} // namespace orisande
