// Installs the build into a temporary prefix, as a reader or a packager would,
// and checks what lands there: the program, its desktop entry, metainfo,
// icons and the sample book, the validators' verdicts on them, and the
// installed program started from an unrelated folder. It installs from a copy
// of the build folder (StagedBuild.h), so the developer's build is left as it
// was.

#include "install/ProcessRun.h"
#include "install/ReadmeStatements.h"
#include "install/StagedBuild.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <memory>
#include <sqlite3.h>

namespace orisande::test {
namespace {

const QString AppId = QStringLiteral("org.orisande.orisande");
// The build tree mirrors the installed layout, so the book the program opens
// from the build has the same place below the build folder as the installed
// one below the prefix. The book an install ships is made apart from it.
const QString BookPath = QStringLiteral("share/orisande/Veldrona/Veldrona.mdb");
const QString BookToInstallPath = QStringLiteral("data/Veldrona.installed.mdb");
constexpr int ToolTimeoutMs = 120000;
constexpr int ProgramTimeoutMs = 30000;

QByteArray FileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// What an install could change in a build folder: the files at its top (the
// install manifest among them) and those below share and data (the books),
// each with its contents' hash.
QMap<QString, QByteArray> BuildFolderFiles(const QString& buildDir)
{
    QMap<QString, QByteArray> files;
    const QDir build(buildDir);
    for (const QFileInfo& file : build.entryInfoList(QDir::Files | QDir::Hidden))
        files.insert(file.fileName(), FileSha256(file.filePath()));
    for (const QString& folder : {QStringLiteral("share"), QStringLiteral("data")}) {
        QDirIterator it(build.filePath(folder), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(build.relativeFilePath(path), FileSha256(path));
        }
    }
    return files;
}

// How many sections of a book hold a note; -1 for a book that cannot be read.
int NoteCount(const QString& path)
{
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    if (opened != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM tblMain WHERE COALESCE(note, '') <> ''", -1,
                           &statement, nullptr) != SQLITE_OK)
        return -1;
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalizer(statement,
                                                                          sqlite3_finalize);
    return sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
}

// Writes a note on section 1 of the book at path; empty on success.
QString WriteNote(const QString& path, const QString& note)
{
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    if (opened != SQLITE_OK || sqlite3_prepare_v2(db, "UPDATE tblMain SET note = ? WHERE ID = 1",
                                                  -1, &statement, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalizer(statement,
                                                                          sqlite3_finalize);
    const QByteArray text = note.toUtf8();
    sqlite3_bind_text(statement, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(statement) != SQLITE_DONE || sqlite3_changes(db) != 1)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return {};
}

// The keys of the [Desktop Entry] group of a desktop file.
QHash<QString, QString> DesktopEntryKeys(const QString& path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.section(QLatin1Char('='), 0, 0).trimmed(),
                        line.section(QLatin1Char('='), 1).trimmed());
    }
    return keys;
}

} // namespace

class TestInstall final : public QObject
{
    Q_OBJECT

private:
    QString m_buildDir;
    QString m_cmake;
    QMap<QString, QByteArray> m_buildBefore;
    std::unique_ptr<QTemporaryDir> m_staging;
    std::unique_ptr<QTemporaryDir> m_prefix;

    QString installed(const QString& relative) const { return m_prefix->filePath(relative); }
    QString staged(const QString& relative) const { return m_staging->filePath(relative); }
    QString program() const { return installed(QStringLiteral("bin/orisande")); }

    ProcessRun install(const QString& prefix, const QProcessEnvironment& env) const
    {
        return RunProcess(
            m_cmake,
            {QStringLiteral("--install"), m_staging->path(), QStringLiteral("--prefix"), prefix},
            env, m_staging->path(), ToolTimeoutMs);
    }

    // A fresh home for one start of the installed program: its own settings
    // and data folders, so the reader's are never read or touched.
    static QProcessEnvironment programEnvironment(const QTemporaryDir& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString root = home.path();
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QDir().mkpath(root + QStringLiteral("/runtime"));
        QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner |
                                                                     QFileDevice::WriteOwner |
                                                                     QFileDevice::ExeOwner);
        return env;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PrepareTestEnvironment();
        m_buildDir = qEnvironmentVariable("ORISANDE_BUILD_DIR");
        QVERIFY2(QFileInfo(m_buildDir + QStringLiteral("/cmake_install.cmake")).isFile(),
                 "ORISANDE_BUILD_DIR must name the configured build folder");
        m_cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        QVERIFY2(!m_cmake.isEmpty(), "cmake is not on PATH");
        m_buildBefore = BuildFolderFiles(m_buildDir);

        m_staging = std::make_unique<QTemporaryDir>();
        QVERIFY(m_staging->isValid());
        const QString staging = StageBuild(m_buildDir, m_staging->path());
        QVERIFY2(staging.isEmpty(), qPrintable(staging));
        // The developer has tried the program from the build: the book it
        // opened there holds a note.
        const QString built = m_buildDir + QLatin1Char('/') + BookPath;
        QVERIFY2(QFileInfo(built).isFile(), qPrintable(built + QStringLiteral(" was not made")));
        const QString tried = staged(BookPath);
        if (!QFileInfo::exists(tried)) {
            QVERIFY(QDir().mkpath(QFileInfo(tried).absolutePath()));
            QVERIFY(QFile::copy(built, tried));
        }
        QCOMPARE(WriteNote(tried, QStringLiteral("the developer's own note")), QString());

        m_prefix = std::make_unique<QTemporaryDir>();
        QVERIFY(m_prefix->isValid());
        const ProcessRun run = install(m_prefix->path(), QProcessEnvironment::systemEnvironment());
        QVERIFY2(run.succeeded(), qPrintable(run.describe(QStringLiteral("cmake --install"))));
    }

    void installsFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << QStringLiteral("bin/orisande");
        QTest::newRow("desktop entry")
            << QStringLiteral("share/applications/%1.desktop").arg(AppId);
        QTest::newRow("metainfo") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId);
        QTest::newRow("scalable icon")
            << QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(AppId);
        for (const int size : {16, 32, 48, 64, 128, 256}) {
            const QString name = QStringLiteral("icon %1").arg(size);
            QTest::newRow(qPrintable(name))
                << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId);
        }
    }

    void installsFile()
    {
        QFETCH(QString, path);
        const QFileInfo info(installed(path));
        QVERIFY2(info.isFile(), qPrintable(path + QStringLiteral(" is not installed")));
        QVERIFY2(info.size() > 0, qPrintable(path + QStringLiteral(" is empty")));
        if (path.startsWith(QLatin1String("bin/")))
            QVERIFY2(info.isExecutable(), qPrintable(path + QStringLiteral(" is not executable")));
    }

    // The README's install table names every file an install writes, and
    // only those (the package's own files apart).
    void installsTheFilesOfTheInstallTable()
    {
        const InstallTable table = ReadInstallTable(qEnvironmentVariable("ORISANDE_SOURCE_DIR") +
                                                    QStringLiteral("/README.md"));
        QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
        QSet<QString> installedFiles;
        const QDir prefix(m_prefix->path());
        QDirIterator it(prefix.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            installedFiles.insert(prefix.relativeFilePath(it.next()));
        const QStringList missing = QStringList((table.everyInstall - installedFiles).values());
        const QStringList unlisted = QStringList((installedFiles - table.everyInstall).values());
        QVERIFY2(missing.isEmpty() && unlisted.isEmpty(),
                 qPrintable(QStringLiteral("not installed: %1; not in the README: %2")
                                .arg(missing.join(", "), unlisted.join(", "))));
    }

    void iconsHaveTheirSizes()
    {
        for (const int size : {16, 32, 48, 64, 128, 256}) {
            const QString path = installed(
                QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId));
            const QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(path + QStringLiteral(" is not a readable PNG")));
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY2(image.hasAlphaChannel(), qPrintable(path + QStringLiteral(" has no alpha")));
        }

        QFile svg(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(AppId)));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&svg);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name().toString(), QStringLiteral("svg"));
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }

    void installsSampleBook()
    {
        const QString path = installed(BookPath);
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(BookPath + QStringLiteral(" missing")));
        QCOMPARE(FileSha256(path), FileSha256(staged(BookToInstallPath)));

        sqlite3* db = nullptr;
        const int opened =
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
        QCOMPARE(opened, SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db,
                                    "SELECT COUNT(*), MIN(ID), MAX(ID), COUNT(body) FROM tblMain",
                                    -1, &statement, nullptr),
                 SQLITE_OK);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalizer(statement,
                                                                              sqlite3_finalize);
        QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(statement, 0), 165);
        QCOMPARE(sqlite3_column_int(statement, 1), 1);
        QCOMPARE(sqlite3_column_int(statement, 2), 165);
        QCOMPARE(sqlite3_column_int(statement, 3), 165);
    }

    // The book the program opens from the build takes the notes of whoever
    // tried it there; the installed book is a fresh one without them.
    void installedBookHoldsNoNotes()
    {
        QCOMPARE(NoteCount(staged(BookPath)), 1);
        QCOMPARE(NoteCount(installed(BookPath)), 0);
    }

    // A book at the install place that holds notes is kept and left out of
    // the manifest, whatever the prefix and XDG_DATA_HOME; one without notes
    // (an earlier install's sample book) is replaced.
    void reinstallKeepsReadersBook_data()
    {
        QTest::addColumn<bool>("prefixIsDataHome");
        QTest::addColumn<QString>("there"); // what lies at the install place
        QTest::newRow("prefix is the reader's data home") << true << "notes";
        QTest::newRow("prefix elsewhere, a book with notes") << false << "notes";
        QTest::newRow("prefix elsewhere, a file that is no book") << false << "other";
        QTest::newRow("prefix elsewhere, a book without notes") << false << "no notes";
    }

    void reinstallKeepsReadersBook()
    {
        QFETCH(bool, prefixIsDataHome);
        QFETCH(QString, there);
        QTemporaryDir home;
        const QString prefix = home.filePath(QStringLiteral(".local"));
        const QString book = prefix + QLatin1Char('/') + BookPath;
        QVERIFY(QDir().mkpath(QFileInfo(book).path()));
        if (there == QLatin1String("other")) {
            QFile file(book);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("a book with the reader's notes") > 0);
        } else {
            QVERIFY(QFile::copy(staged(BookToInstallPath), book));
            QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
            QCOMPARE(WriteNote(book, there == QLatin1String("notes")
                                         ? QStringLiteral("the reader's own note")
                                         : QString()),
                     QString());
        }
        const bool kept = there != QLatin1String("no notes");
        const QByteArray before = FileSha256(book);
        {
            // cmake --install keeps a file whose time is that of the new one
            // to the second; the reader's book was written long before.
            QFile file(book);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QDateTime written =
                QFileInfo(staged(BookToInstallPath)).lastModified().addSecs(-3600);
            QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"),
                   prefixIsDataHome ? prefix + QStringLiteral("/share")
                                    : home.filePath(QStringLiteral("elsewhere")));
        env.remove(QStringLiteral("DESTDIR"));
        const ProcessRun run = install(prefix, env);
        QVERIFY2(run.succeeded(), qPrintable(run.describe(QStringLiteral("cmake --install"))));

        QCOMPARE(FileSha256(book), kept ? before : FileSha256(staged(BookToInstallPath)));
        QFile manifestFile(m_staging->filePath(QStringLiteral("install_manifest.txt")));
        QVERIFY(manifestFile.open(QIODevice::ReadOnly));
        const QByteArray manifest = manifestFile.readAll();
        QVERIFY2(manifest.contains("bin/orisande"), manifest.constData());
        QCOMPARE(manifest.contains(QFile::encodeName(book)), !kept);
    }

    void desktopEntryValidates()
    {
        const QString tool =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!tool.isEmpty(), "desktop-file-validate is missing (package desktop-file-utils)");
        const QString entry = installed(QStringLiteral("share/applications/%1.desktop").arg(AppId));
        const ProcessRun run = RunProcess(tool, {entry}, QProcessEnvironment::systemEnvironment(),
                                          m_prefix->path(), ToolTimeoutMs);
        // It reports errors with a failing exit code, warnings only in its output.
        QVERIFY2(run.succeeded() && run.standardOutput.trimmed().isEmpty(),
                 qPrintable(run.describe(QStringLiteral("desktop-file-validate"))));
    }

    // The entry starts the installed program and shows the installed icon.
    void desktopEntryNamesInstalledFiles()
    {
        const QHash<QString, QString> entry =
            DesktopEntryKeys(installed(QStringLiteral("share/applications/%1.desktop").arg(AppId)));
        const QString command = entry.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
        QCOMPARE(command, QStringLiteral("orisande"));
        QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + command)).isExecutable());
        QCOMPARE(entry.value(QStringLiteral("Icon")), AppId);
        QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    }

    void metainfoValidates_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("the file") << QStringList{
            QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--strict"),
            QStringLiteral("--pedantic"),
            QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId)};
        // The tree check also finds the desktop entry the metainfo launches.
        QTest::newRow("the installed tree") << QStringList{
            QStringLiteral("validate-tree"), QStringLiteral("--no-net"), QStringLiteral("--strict"),
            QStringLiteral("--pedantic"), QStringLiteral(".")};
    }

    void metainfoValidates()
    {
        QFETCH(QStringList, arguments);
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        QVERIFY2(!tool.isEmpty(), "appstreamcli is missing (package appstream)");
        const ProcessRun run = RunProcess(tool, arguments, QProcessEnvironment::systemEnvironment(),
                                          m_prefix->path(), ToolTimeoutMs);
        QVERIFY2(run.succeeded(), qPrintable(run.describe(QStringLiteral("appstreamcli"))));
        // Pedantic: not even a hint (an issue line starts with its severity).
        const QRegularExpression issue(QStringLiteral("^[EWIP]: "),
                                       QRegularExpression::MultilineOption);
        QVERIFY2(!issue.match(run.standardOutput).hasMatch(),
                 qPrintable(run.describe(QStringLiteral("appstreamcli"))));
    }

    void versionPrintsOneLine()
    {
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        const ProcessRun run =
            RunProcess(program(), {QStringLiteral("--version")}, programEnvironment(home),
                       elsewhere.path(), ProgramTimeoutMs);
        const QString what = QStringLiteral("orisande --version");
        QVERIFY2(run.succeeded(), qPrintable(run.describe(what)));
        const QStringList lines = run.standardOutput.trimmed().split(QLatin1Char('\n'));
        QVERIFY2(lines.size() == 1 && lines.first().contains(QStringLiteral(ORISANDE_VERSION)),
                 qPrintable(run.describe(what)));
    }

    // The README's list of options is the installed program's --help.
    void helpListsTheReadmesOptions()
    {
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        const ProcessRun run =
            RunProcess(program(), {QStringLiteral("--help")}, programEnvironment(home),
                       elsewhere.path(), ProgramTimeoutMs);
        QVERIFY2(run.succeeded(), qPrintable(run.describe(QStringLiteral("orisande --help"))));
        const QRegularExpression listed(QStringLiteral("^  (--[a-z-]+)"),
                                        QRegularExpression::MultilineOption);
        QStringList helpOptions;
        for (auto it = listed.globalMatch(run.standardOutput); it.hasNext();)
            helpOptions << it.next().captured(1);

        const QStringList readmeOptions = ReadReadmeOptions(
            qEnvironmentVariable("ORISANDE_SOURCE_DIR") + QStringLiteral("/README.md"));
        QVERIFY2(!helpOptions.isEmpty(), qPrintable(run.standardOutput));
        QCOMPARE(readmeOptions, helpOptions);
    }

    // Started from an unrelated folder with an empty home, the installed
    // program can only find the installed book; the start-up option makes it
    // quit once the first page is drawn.
    void opensInstalledBookFromAnotherFolder()
    {
        const QString option = QStringLiteral("--report-first-page");
        const QString book = installed(BookPath);
        QVERIFY2(QFileInfo(book).isFile(), "no installed book to open");
        const QByteArray bookBefore = FileSha256(book);

        QTemporaryDir home;
        QTemporaryDir elsewhere;
        QProcessEnvironment env = programEnvironment(home);
        const ProcessRun run =
            RunProcess(program(), {option}, env, elsewhere.path(), ProgramTimeoutMs);
        const QString what = QStringLiteral("the installed orisande %1").arg(option);
        QVERIFY2(run.succeeded(), qPrintable(run.describe(what)));
        // It reports the time the first page took.
        QVERIFY2(run.standardOutput.contains(QRegularExpression(QStringLiteral("\\d"))),
                 qPrintable(run.describe(what)));
        QCOMPARE(FileSha256(book), bookBefore);
        QVERIFY2(QDir(elsewhere.path()).isEmpty(),
                 "the program left files in the folder it was started from");
    }

    // Installing wrote only below the staging copy and the prefixes.
    void leavesTheBuildFolderAsItWas()
    {
        const QMap<QString, QByteArray> now = BuildFolderFiles(m_buildDir);
        QStringList changed;
        for (auto it = m_buildBefore.cbegin(); it != m_buildBefore.cend(); ++it) {
            if (now.value(it.key()) != it.value())
                changed << it.key();
        }
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (!m_buildBefore.contains(it.key()))
                changed << it.key() + QStringLiteral(" (new)");
        }
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QStringLiteral(", "))));
        QVERIFY(now.contains(BookToInstallPath));
    }
};

} // namespace orisande::test

QTEST_GUILESS_MAIN(orisande::test::TestInstall)
#include "tst_install.moc"
