#pragma once

#include <QString>
#include <QVariant>

namespace orisande {

// A page value as the caption and the references write it: decimal, no
// blanks or leading zeros.
QString PageNumberText(const QVariant& page);

} // namespace orisande
