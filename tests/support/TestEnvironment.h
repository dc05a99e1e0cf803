#pragma once

#include <QString>

namespace orisande::test {

// Call first in initTestCase(): moves the per-user folders of this process
// into a fresh temporary home (settings, data, cache), and drops the offscreen
// platform's harmless warnings from the test output.
void PrepareTestEnvironment();

// The temporary home of this test process.
QString TestHome();

} // namespace orisande::test
