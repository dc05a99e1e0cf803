#pragma once

namespace orisande {

// What the start-up benchmark, the tests and the screenshot script ask of a
// run, on command-line options the reader never needs (they are left out of
// --help).
struct StartupOptions
{
    // --report-first-page: prints how long the first page took to be painted
    // after the program began, then ends.
    bool reportFirstPage = false;
    // --open-feast-wizard: opens the Feast Preparation Wizard once the main
    // window is shown.
    bool openFeastWizard = false;
};

} // namespace orisande
