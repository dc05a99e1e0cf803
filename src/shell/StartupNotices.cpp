/*
 * Builds the message from up to two paragraphs, one for the state of the file and one for the
 * unusable keys.
 */
#include "shell/StartupNotices.h"

namespace orisande {

QString SettingsNotice(SettingsFileState state, const QString& fileName, const QStringList& badKeys)
{
    QStringList parts;
    switch (state) {
    case SettingsFileState::Unreadable:
        parts << QStringLiteral("Your settings file %1 cannot be read: the program starts with "
                                "the default settings.")
                     .arg(fileName);
        break;
    case SettingsFileState::Damaged:
        parts << QStringLiteral("Your settings file %1 is damaged: what could not be read from "
                                "it has its default value.")
                     .arg(fileName);
        break;
    case SettingsFileState::Readable:
        break;
    }
    // Does not depend on the state: a Damaged file with bad keys a and b gives both paragraphs.
    if (!badKeys.isEmpty()) {
        parts << QStringLiteral("These settings held values that could not be used and now have "
                                "their default values: %1.")
                     .arg(badKeys.join(QStringLiteral(", ")));
    }
    // An empty list joins to an empty string, which is the result for a Readable file without bad
    // keys.
    return parts.join(QStringLiteral("\r\n\r\n"));
}

} // namespace orisande
