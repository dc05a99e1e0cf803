#pragma once

#include "settings/SettingsStore.h"

#include <QString>
#include <QStringList>

namespace orisande {

// The one message after start-up about settings that could not be read: the
// keys whose stored values were unusable (and now hold their defaults), and a
// settings file that is damaged or cannot be read. Empty when all is well.
QString SettingsNotice(SettingsFileState state, const QString& fileName,
                       const QStringList& badKeys);

} // namespace orisande
