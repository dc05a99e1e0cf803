#pragma once

namespace orisande {

struct ProgramFlags;
struct QueryState;
class RecordSet;

// What the page's highlighting reads of the main window to know the query
// in force.
class HighlightHost
{
public:
    // The record set behind the page; valid once the book is loaded.
    virtual RecordSet& datMain() = 0;
    virtual ProgramFlags& flags() = 0;
    virtual QueryState& queryState() = 0;

protected:
    HighlightHost() = default;
    ~HighlightHost() = default;
    HighlightHost(const HighlightHost&) = delete;
    HighlightHost& operator=(const HighlightHost&) = delete;
};

} // namespace orisande
