#pragma once

#include <QString>

namespace orisande::test {

// The path of a helper program of the tests: bin/orisande_test_<name> in the
// build folder (ORISANDE_BUILD_DIR).
inline QString HelperProgram(const QString& name)
{
    return qEnvironmentVariable("ORISANDE_BUILD_DIR") + QStringLiteral("/bin/orisande_test_") +
           name;
}

// The path of the program itself: bin/orisande in the build folder.
inline QString OrisandeProgram()
{
    return qEnvironmentVariable("ORISANDE_BUILD_DIR") + QStringLiteral("/bin/orisande");
}

} // namespace orisande::test
