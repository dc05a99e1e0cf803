#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

namespace orisande::test {

// A copy of a configured build folder to install from. cmake --install writes
// its install_manifest.txt into the folder it installs from, so installing the
// developer's own build would change it. The copy holds every
// cmake_install.cmake of the build, with the build folder's path replaced by
// the copy's, and every file below the build folder that those scripts name
// (the program, the book to install); what they take from the source tree
// stays where it is.
//
// Answers an empty string on success, else what went wrong.
inline QString StageBuild(const QString& buildDir, const QString& stagingDir)
{
    const QString build = QDir::cleanPath(buildDir);
    const QString staging = QDir::cleanPath(stagingDir);
    // A path below the build folder, as the scripts write it: up to a quote,
    // a bracket, a blank or a variable.
    const QRegularExpression named(QRegularExpression::escape(build) +
                                   QStringLiteral("(/[^\"\\]\\s;$]+)"));

    QDirIterator scripts(build, {QStringLiteral("cmake_install.cmake")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (scripts.hasNext()) {
        const QString script = scripts.next();
        QFile in(script);
        if (!in.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read %1").arg(script);
        const QString text = QString::fromUtf8(in.readAll());

        for (auto match = named.globalMatch(text); match.hasNext();) {
            const QString relative = match.next().captured(1);
            const QString original = build + relative;
            const QString copy = staging + relative;
            if (relative.endsWith(QLatin1String("/cmake_install.cmake")) ||
                !QFileInfo(original).isFile() || QFileInfo::exists(copy))
                continue;
            if (!QDir().mkpath(QFileInfo(copy).absolutePath()) || !QFile::copy(original, copy))
                return QStringLiteral("cannot copy %1 to %2").arg(original, copy);
        }

        QString copiedText = text;
        copiedText.replace(build + QLatin1Char('/'), staging + QLatin1Char('/'));
        const QString copiedScript = staging + script.mid(build.size());
        QDir().mkpath(QFileInfo(copiedScript).absolutePath());
        QFile out(copiedScript);
        if (!out.open(QIODevice::WriteOnly) || out.write(copiedText.toUtf8()) < 0 || !out.flush())
            return QStringLiteral("cannot write %1").arg(copiedScript);
    }
    if (!QFileInfo(staging + QStringLiteral("/cmake_install.cmake")).isFile())
        return QStringLiteral("%1 holds no cmake_install.cmake").arg(build);
    return {};
}

// Copies one file of the build folder into the copy with the build folder's
// path replaced by the copy's (cpack's CPackConfig.cmake, which names the
// build to install from and where the package goes). Answers an empty string
// on success, else what went wrong.
inline QString StageBuildFile(const QString& buildDir, const QString& stagingDir,
                              const QString& relative)
{
    const QString build = QDir::cleanPath(buildDir);
    const QString staging = QDir::cleanPath(stagingDir);
    QFile in(build + QLatin1Char('/') + relative);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(in.fileName());
    QString text = QString::fromUtf8(in.readAll());
    text.replace(
        QRegularExpression(QRegularExpression::escape(build) + QStringLiteral("(?=[/;\"])")),
        staging);
    QFile out(staging + QLatin1Char('/') + relative);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.flush())
        return QStringLiteral("cannot write %1").arg(out.fileName());
    return {};
}

} // namespace orisande::test
