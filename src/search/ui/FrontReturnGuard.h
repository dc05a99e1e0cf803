#pragma once

namespace orisande {

// Whether a dialog that keeps itself in front may take the front back once
// more. Two such dialogs open at once would take it from each other without
// end; a run of returns that follow each other within a second, with no key
// or mouse button of the reader in between, stops after three.
bool FrontReturnAllowed();

} // namespace orisande
