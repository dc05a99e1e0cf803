#include "output/SafeFileWriter.h"

#include "common/LineBreaks.h"
#include "output/OutputTexts.h"

#include <QFileInfo>
#include <QSaveFile>

namespace orisande {

QString WriteFileWhole(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return QStringLiteral("No file name was given.");
    QSaveFile file(path);
    // Never fall back to writing the target in place: that could leave it half written.
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a short write (a full disk) is seen here: a failure
    // of the buffer's last flush would not stop commit() from renaming a
    // truncated file into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason;
        }
        written += step;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

QString WriteFailureMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Unable to save the file:") + CrLf + CrLf +
           QFileInfo(path).absoluteFilePath() + CrLf + CrLf + reason + CrLf + CrLf +
           QStringLiteral("Nothing was written; a file already there is unchanged.");
}

} // namespace orisande
