#pragma once

// The benchmarks' dialog provider is the tests' one that shows nothing: every
// message box is answered at once (OK, or its Esc choice) and every common
// dialog is cancelled.
#include "support/NullDialogs.h"

namespace orisande::bench {

class SilentDialogs : public test::NullDialogs
{
};

} // namespace orisande::bench
