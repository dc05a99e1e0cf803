#pragma once

#include <QString>

namespace orisande {

// Whether the path names a regular file (or a symbolic link to one) that can
// be opened for reading, or one that exists but whose opening is refused for
// lack of permission (a locked file). A folder, a named pipe, a device, a
// missing file and an empty path give false.
bool FileExists(const QString& path);

} // namespace orisande
