#pragma once

#include <QString>
#include <QtGlobal>

namespace orisande::test {

// While alive, this thread's file access is checked as an ordinary user's,
// so permission bits hold even when the tests run as root (root reads a file
// of mode 000). As root it switches the file-system user id to "nobody":
// folders a test uses must then let others enter (AllowOthersIn).
class EnforcedFilePermissions final
{
public:
    EnforcedFilePermissions();
    ~EnforcedFilePermissions();
    Q_DISABLE_COPY_MOVE(EnforcedFilePermissions)

    // False when root could not give up its file privileges (no CAP_SETUID).
    bool active() const { return m_active; }

    // Gives the folder mode 0755 (a QTemporaryDir is 0700).
    static bool AllowOthersIn(const QString& folder);

private:
    bool m_active = false;
    bool m_switched = false;
};

} // namespace orisande::test
