#pragma once

namespace orisande {

// Program-wide flags that tell the record-change handling what the program
// itself is doing while the current record moves. All false at start.
inline bool WritingText = false;      // a page composition or header listing walks the record set
inline bool UpdatingGotoList = false; // the program moves the section go-to list itself
inline bool GoingToPage = false;      // a go-to-page search runs
inline bool QueryActive = false;      // the record set holds query results

inline void ResetProgramFlags()
{
    WritingText = UpdatingGotoList = GoingToPage = QueryActive = false;
}

} // namespace orisande
