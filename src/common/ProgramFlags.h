#pragma once

namespace orisande {

// What the program itself is doing while the current record of the main
// record set moves; the record-change handling reads them. The main window
// holds one set for its run, all false at start.
struct ProgramFlags
{
    bool WritingText = false;      // a page composition or header listing walks the record set
    bool UpdatingGotoList = false; // the program moves the section go-to list itself
    bool GoingToPage = false;      // a go-to-page search runs
    bool QueryActive = false;      // the record set holds query results
};

} // namespace orisande
