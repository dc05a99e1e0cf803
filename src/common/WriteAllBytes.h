#pragma once

#include <QByteArray>

namespace orisande {

// Writes the whole of bytes to an open file descriptor, going on after an
// interrupted or short write. Answers 0 when all was written, else the
// errno that stopped it (ENOSPC when the system took no more bytes).
int WriteAllBytes(int descriptor, const QByteArray& bytes);

} // namespace orisande
