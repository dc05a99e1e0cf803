#pragma once

namespace orisande {

class RecordSet;

// Goes to the bookmark of BookMark menu position 3 to 11: finds its record in
// the record set, whose record-change handling shows that record's page.
// Does nothing, and returns false, for a slot that leads nowhere (an empty
// identifier or one that is no number).
bool GoToBookmark(RecordSet& records, int menuPosition);

} // namespace orisande
