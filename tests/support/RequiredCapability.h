#pragma once

#include <QByteArray>
#include <QTest>
#include <QtGlobal>

namespace orisande::test {

// Continuous integration sets CI=true; its machine has every capability and
// font the tests use (scripts/setup.sh installs them), so there a missing one
// is a fault of the machine that must not pass unseen.
inline bool RunningInContinuousIntegration()
{
    return qgetenv("CI").trimmed().toLower() == "true";
}

} // namespace orisande::test

// Inside a test function: goes on when available holds; otherwise skips the
// test with the reason printed, or fails it in continuous integration.
#define ORISANDE_REQUIRE_CAPABILITY(available, reason)                                             \
    do {                                                                                           \
        if (!(available)) {                                                                        \
            const QByteArray orisandeReason = QByteArray(reason);                                  \
            if (orisande::test::RunningInContinuousIntegration())                                  \
                QFAIL(("missing in continuous integration: " + orisandeReason).constData());       \
            QSKIP(orisandeReason.constData());                                                     \
        }                                                                                          \
    } while (false)
