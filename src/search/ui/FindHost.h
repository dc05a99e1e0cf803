#pragma once

#include "common/ui/WindowOwner.h"

namespace orisande {

class RecordSet;

// What the find buttons use of the main window: the record set they search
// and the window their messages go to.
class FindHost : public virtual WindowOwner
{
public:
    // The record set behind the page; valid once the book is loaded.
    virtual RecordSet& datMain() = 0;

protected:
    ~FindHost() = default;
};

} // namespace orisande
