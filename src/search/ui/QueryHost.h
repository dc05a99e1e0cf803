#pragma once

#include "common/ui/WindowOwner.h"

#include <QString>

namespace orisande {

class FrontReturnGuard;
struct ProgramFlags;
struct QueryState;
class RecordSet;

// What the query dialog and "&UnQuery" use of the main window: the record
// set they narrow or widen, the query's memory, and the page they redraw.
class QueryHost : public virtual WindowOwner
{
public:
    // What keeps the dialogs that come back to the front from taking it
    // from each other without end.
    virtual FrontReturnGuard& frontReturns() = 0;
    // The record set behind the page; valid once the book is loaded.
    virtual RecordSet& datMain() = 0;
    virtual ProgramFlags& flags() = 0;
    // The query dialog's memory, kept for the window's whole run.
    virtual QueryState& queryState() = 0;
    virtual void setFindText(const QString& text) = 0;
    // Composes the page that starts at the current record.
    virtual void WriteTextToScreen() = 0;
    // A fresh headers index of the record set as it is now.
    virtual void showHeadersIndex() = 0;

protected:
    ~QueryHost() = default;
};

} // namespace orisande
