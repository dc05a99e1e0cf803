// Makes the Debian package with cpack from a copy of the build the tests run
// in (no compilation of its own), as scripts/package.sh makes it from the
// build folder, and checks what a reader installing it gets: its control
// fields, its files against the README's install table, lintian's verdict,
// the manual page and the metainfo, and the unpacked program started on the
// packaged book.

#include "install/ProcessRun.h"
#include "install/ReadmeStatements.h"
#include "install/StagedBuild.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace orisande::test {
namespace {

constexpr int ToolTimeoutMs = 240000;
constexpr int ProgramTimeoutMs = 30000;
const QString PackageVersion = QStringLiteral(ORISANDE_VERSION "-1");

QString Tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// The value of one field of the package's control file ("Depends").
QString ControlField(const QString& info, const QString& field)
{
    const QRegularExpression line(QStringLiteral("^ ?%1: (.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

// The version of the newest entry of a Debian changelog ("1.0.0-1").
QString NewestChangelogVersion(const QString& path)
{
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    if (!gunzip.waitForFinished(ToolTimeoutMs))
        return {};
    const QString first = QString::fromUtf8(gunzip.readAllStandardOutput()).section('\n', 0, 0);
    return QRegularExpression(QStringLiteral("^orisande \\(([^)]+)\\)")).match(first).captured(1);
}

} // namespace

class TestPackage final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_staging;
    std::unique_ptr<QTemporaryDir> m_unpacked;
    QString m_package;
    QString m_info;

    QString unpacked(const QString& relative) const
    {
        return m_unpacked->filePath(QStringLiteral("usr/") + relative);
    }

private Q_SLOTS:
    void initTestCase()
    {
        PrepareTestEnvironment();
        const QString build = qEnvironmentVariable("ORISANDE_BUILD_DIR");
        QVERIFY2(QFileInfo(build + QStringLiteral("/CPackConfig.cmake")).isFile(),
                 "ORISANDE_BUILD_DIR must name a configured build folder");
        for (const QString& tool : {QStringLiteral("cpack"), QStringLiteral("dpkg-deb"),
                                    QStringLiteral("dpkg-shlibdeps"), QStringLiteral("lintian")})
            QVERIFY2(!Tool(tool).isEmpty(), qPrintable(tool + QStringLiteral(" is not on PATH")));

        // cpack installs as cmake --install does, and that writes into the
        // folder it installs from: package a copy, never the build itself.
        m_staging = std::make_unique<QTemporaryDir>();
        QVERIFY(m_staging->isValid());
        QString failure = StageBuild(build, m_staging->path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        failure = StageBuildFile(build, m_staging->path(), QStringLiteral("CPackConfig.cmake"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        {
            // With a Makefile build cpack first makes the target
            // "preinstall", which the copy has no build system for; told
            // the build is Ninja's, which has no such target, it packages
            // what the tests' build made, without building anything.
            QFile config(m_staging->filePath(QStringLiteral("CPackConfig.cmake")));
            QVERIFY(config.open(QIODevice::Append));
            QVERIFY(config.write("\nset(CPACK_CMAKE_GENERATOR Ninja)\n") > 0);
        }

        const ProcessRun cpack =
            RunProcess(Tool(QStringLiteral("cpack")),
                       {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                        m_staging->filePath(QStringLiteral("CPackConfig.cmake"))},
                       QProcessEnvironment::systemEnvironment(), m_staging->path(), ToolTimeoutMs);
        QVERIFY2(cpack.succeeded(), qPrintable(cpack.describe(QStringLiteral("cpack"))));

        const QStringList packages =
            QDir(m_staging->filePath(QStringLiteral("packages"))).entryList({"*.deb"});
        QCOMPARE(packages.size(), 1);
        m_package = m_staging->filePath(QStringLiteral("packages/") + packages.first());
        QVERIFY2(packages.first().startsWith(QStringLiteral("orisande_%1_").arg(PackageVersion)),
                 qPrintable(packages.first()));

        const ProcessRun info =
            RunProcess(Tool(QStringLiteral("dpkg-deb")), {QStringLiteral("--info"), m_package},
                       QProcessEnvironment::systemEnvironment(), m_staging->path(), ToolTimeoutMs);
        QVERIFY2(info.succeeded(), qPrintable(info.describe(QStringLiteral("dpkg-deb --info"))));
        m_info = info.standardOutput;

        m_unpacked = std::make_unique<QTemporaryDir>();
        QVERIFY(m_unpacked->isValid());
        const ProcessRun unpack = RunProcess(
            Tool(QStringLiteral("dpkg-deb")), {QStringLiteral("-x"), m_package, m_unpacked->path()},
            QProcessEnvironment::systemEnvironment(), m_staging->path(), ToolTimeoutMs);
        QVERIFY2(unpack.succeeded(), qPrintable(unpack.describe(QStringLiteral("dpkg-deb -x"))));
    }

    void controlFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("package") << "Package"
                                 << "^orisande$";
        QTest::newRow("version") << "Version" << QStringLiteral("^%1$").arg(PackageVersion);
        QTest::newRow("section") << "Section"
                                 << "^education$";
        QTest::newRow("maintainer") << "Maintainer"
                                    << "^[^<>]+ <[^@<>]+@[^@<>]+>$";
        QTest::newRow("summary") << "Description"
                                 << "^Study tool for one book";
        QTest::newRow("Qt widgets") << "Depends"
                                    << "\\blibqt6widgets6 \\(>= 6";
        QTest::newRow("Qt printing") << "Depends"
                                     << "\\blibqt6printsupport6 \\(>= 6";
        QTest::newRow("SQLite") << "Depends"
                                << "\\blibsqlite3-0 \\(>= 3";
    }

    void controlFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, pattern);
        const QString value = ControlField(m_info, field);
        QVERIFY2(QRegularExpression(pattern).match(value).hasMatch(),
                 qPrintable(QStringLiteral("%1: \"%2\" does not match %3\n%4")
                                .arg(field, value, pattern, m_info)));
    }

    // What the package installs is exactly what the README's table says an
    // install writes, the package's own files included.
    void holdsTheFilesOfTheInstallTable()
    {
        const InstallTable table = ReadInstallTable(qEnvironmentVariable("ORISANDE_SOURCE_DIR") +
                                                    QStringLiteral("/README.md"));
        QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
        QSet<QString> packaged;
        const QDir usr(m_unpacked->filePath(QStringLiteral("usr")));
        QDirIterator it(usr.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            packaged.insert(usr.relativeFilePath(it.next()));
        const QSet<QString> expected = table.everyInstall + table.packageOnly;
        const QStringList missing = QStringList((expected - packaged).values());
        const QStringList unlisted = QStringList((packaged - expected).values());
        QVERIFY2(missing.isEmpty() && unlisted.isEmpty(),
                 qPrintable(QStringLiteral("not in the package: %1; not in the README: %2")
                                .arg(missing.join(", "), unlisted.join(", "))));
        QVERIFY(QFileInfo(unpacked(QStringLiteral("bin/orisande"))).isExecutable());
    }

    // Installing, upgrading and removing the package can touch nothing but
    // its own files below /usr: it has no scripts that run at those times.
    void touchesOnlyItsOwnFiles()
    {
        const QRegularExpression script(
            QStringLiteral("\\b(preinst|postinst|prerm|postrm|config)\\b"));
        QVERIFY2(!script.match(m_info).hasMatch(), qPrintable(m_info));
        const QStringList top =
            QDir(m_unpacked->path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(top, QStringList{QStringLiteral("usr")});
    }

    // A stripped program has no symbol table for nm to list.
    void isStripped()
    {
        const ProcessRun nm =
            RunProcess(Tool(QStringLiteral("nm")), {unpacked(QStringLiteral("bin/orisande"))},
                       QProcessEnvironment::systemEnvironment(), m_staging->path(), ToolTimeoutMs);
        QVERIFY2(nm.finished && nm.standardOutput.isEmpty() &&
                     nm.standardError.contains(QLatin1String("no symbols")),
                 qPrintable(nm.describe(QStringLiteral("nm"))));
    }

    void passesLintian()
    {
        const ProcessRun lintian =
            RunProcess(Tool(QStringLiteral("lintian")), {QStringLiteral("--pedantic"), m_package},
                       QProcessEnvironment::systemEnvironment(), m_staging->path(), ToolTimeoutMs);
        QVERIFY2(lintian.finished && lintian.exitCode == 0,
                 qPrintable(lintian.describe(QStringLiteral("lintian"))));
        const QRegularExpression tag(QStringLiteral("^[EWIPX]: "),
                                     QRegularExpression::MultilineOption);
        QVERIFY2(!tag.match(lintian.standardOutput).hasMatch(),
                 qPrintable(lintian.describe(QStringLiteral("lintian"))));
    }

    void manualPageRendersWithoutWarnings()
    {
        const QString man = Tool(QStringLiteral("man"));
        QVERIFY2(!man.isEmpty(), "man is not on PATH (package man-db)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        env.insert(QStringLiteral("MAN_KEEP_FORMATTING"), QString());
        const ProcessRun run =
            RunProcess(man,
                       {QStringLiteral("--warnings"), QStringLiteral("-l"),
                        unpacked(QStringLiteral("share/man/man1/orisande.1.gz"))},
                       env, m_staging->path(), ToolTimeoutMs);
        QVERIFY2(run.succeeded() && run.standardError.trimmed().isEmpty(),
                 qPrintable(run.describe(QStringLiteral("man --warnings"))));
        for (const QString& option :
             {QStringLiteral("--help"), QStringLiteral("--version"),
              QStringLiteral("--backup-notes"), QStringLiteral("--restore-backup")})
            QVERIFY2(run.standardOutput.contains(option), qPrintable(option));
    }

    // The newest entry of the changelog and the metainfo's newest release
    // are the version the package says it is.
    void versionsAgree()
    {
        QCOMPARE(NewestChangelogVersion(
                     unpacked(QStringLiteral("share/doc/orisande/changelog.Debian.gz"))),
                 PackageVersion);
        QFile metainfo(
            unpacked(QStringLiteral("share/metainfo/org.orisande.orisande.metainfo.xml")));
        QVERIFY(metainfo.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(metainfo.readAll());
        const QString newest = QRegularExpression(QStringLiteral("<release version=\"([^\"]+)\""))
                                   .match(text)
                                   .captured(1);
        QCOMPARE(newest, QStringLiteral(ORISANDE_VERSION));
    }

    // Unpacked anywhere, the program finds the packaged book beside its
    // folder and shows the first page.
    void unpackedProgramShowsTheFirstPage()
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const ProcessRun run =
            RunProcess(unpacked(QStringLiteral("bin/orisande")),
                       {QStringLiteral("--report-first-page")}, env, home.path(), ProgramTimeoutMs);
        QVERIFY2(run.succeeded(), qPrintable(run.describe(QStringLiteral("orisande"))));
        QVERIFY2(run.standardOutput.contains(QRegularExpression(QStringLiteral("\\d"))),
                 qPrintable(run.describe(QStringLiteral("orisande"))));
    }
};

} // namespace orisande::test

QTEST_GUILESS_MAIN(orisande::test::TestPackage)
#include "tst_package.moc"
