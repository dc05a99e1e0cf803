#pragma once

#include <QString>

namespace orisande {

// The product title heads most message boxes and the main window's caption;
// message boxes without a title of their own carry the application title.
inline const QString ProductTitle = QStringLiteral("Orisande");
inline const QString ApplicationTitle = QStringLiteral("Veldronas");

} // namespace orisande
