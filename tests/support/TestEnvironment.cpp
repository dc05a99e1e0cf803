#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>
#include <sys/stat.h>

namespace orisande::test {
namespace {

QtMessageHandler previousHandler = nullptr;

void filterOffscreenWarnings(QtMsgType type, const QMessageLogContext& context,
                             const QString& message)
{
    static const char* const harmless[] = {"does not support propagateSizeHints",
                                           "does not support raise", "grabbing the keyboard",
                                           "This plugin does not support"};
    for (const char* text : harmless) {
        if (message.contains(QLatin1String(text)))
            return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

QTemporaryDir& home()
{
    // Made on first use and, by QTemporaryDir's default, removed with its contents when the
    // process exits normally.
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void PrepareTestEnvironment()
{
    const QString root = home().path();
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    // The program a test starts keeps its search index there.
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
    QDir().mkpath(root + QStringLiteral("/config"));
    QDir().mkpath(root + QStringLiteral("/data"));
    // The system's temporary folder is the test's own too: the program keeps
    // notes there when it can keep them nowhere else.
    // Tests that check permissions as another user make their folders in it:
    // the way there is open to others (though not its listing).
    qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toUtf8());
    QDir().mkpath(root + QStringLiteral("/tmp"));
    for (const QString& folder : {root, root + QStringLiteral("/tmp")})
        ::chmod(QFile::encodeName(folder).constData(), 0711);
    QStandardPaths::setTestModeEnabled(true);
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(filterOffscreenWarnings);
}

QString TestHome()
{
    return home().path();
}

} // namespace orisande::test
