#include "support/FoundationPermissions.h"

#include <QFile>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orisande::test {
namespace {

constexpr uid_t NobodyId = 65534;

} // namespace

EnforcedFilePermissions::EnforcedFilePermissions()
{
    if (::geteuid() != 0) {
        m_active = true;
        return;
    }
    // setfsuid answers the previous id, so the second call tells whether the
    // first one took. Leaving uid 0 also drops the file capabilities of root.
    ::setfsuid(NobodyId);
    m_switched = ::setfsuid(NobodyId) == int(NobodyId);
    m_active = m_switched;
}

EnforcedFilePermissions::~EnforcedFilePermissions()
{
    if (m_switched)
        ::setfsuid(0);
}

bool EnforcedFilePermissions::AllowOthersIn(const QString& folder)
{
    return ::chmod(QFile::encodeName(folder).constData(), 0755) == 0;
}

} // namespace orisande::test
