#include "shell/CommandLine.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orisande;

class CommandLineTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }

    void readsTheArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << QStringList() << int(CommandLineAction::Run) << QString() << 0
                              << QString();
        QTest::newRow("version") << QStringList{QStringLiteral("--version")}
                                 << int(CommandLineAction::Print)
                                 << QStringLiteral("orisande " ORISANDE_VERSION) << 0 << QString();
        QTest::newRow("help after another argument")
            << QStringList{QStringLiteral("-x"), QStringLiteral("--help")}
            << int(CommandLineAction::Print)
            << QStringLiteral("Usage: orisande [--help | --version | --backup-notes FILE | "
                              "--restore-backup [FILE|YYYY-MM-DD]]  (no "
                              "arguments: opens the study tool on its book, Veldrona.mdb)")
            << 0 << QString();
        QTest::newRow("anything else")
            << QStringList{QStringLiteral("book.mdb")} << int(CommandLineAction::Refuse)
            << QStringLiteral("orisande: unknown argument \"book.mdb\" "
                              "(try orisande --help)")
            << 2 << QString();
        QTest::newRow("backup of the notes")
            << QStringList{QStringLiteral("--backup-notes"), QStringLiteral("my notes.txt")}
            << int(CommandLineAction::BackupNotes) << QString() << 0
            << QStringLiteral("my notes.txt");
        QTest::newRow("backup of the notes without a file")
            << QStringList{QStringLiteral("--backup-notes")} << int(CommandLineAction::Refuse)
            << QStringLiteral("orisande: --backup-notes needs the name of the file to write "
                              "(try orisande --help)")
            << 2 << QString();
        QTest::newRow("restore the newest backup")
            << QStringList{QStringLiteral("--restore-backup")}
            << int(CommandLineAction::RestoreBackup) << QString() << 0 << QString();
        QTest::newRow("restore a day's backup")
            << QStringList{QStringLiteral("--restore-backup"), QStringLiteral("2024-05-01")}
            << int(CommandLineAction::RestoreBackup) << QString() << 0
            << QStringLiteral("2024-05-01");
        QTest::newRow("restore and more")
            << QStringList{QStringLiteral("--restore-backup"), QStringLiteral("a.mdb"),
                           QStringLiteral("b.mdb")}
            << int(CommandLineAction::Refuse)
            << QStringLiteral("orisande: unknown argument \"b.mdb\" (try orisande --help)") << 2
            << QString();
        QTest::newRow("backup of the notes and more")
            << QStringList{QStringLiteral("--backup-notes"), QStringLiteral("a.txt"),
                           QStringLiteral("b.txt")}
            << int(CommandLineAction::Refuse)
            << QStringLiteral("orisande: unknown argument \"b.txt\" (try orisande --help)") << 2
            << QString();
    }
    void readsTheArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, line);
        QFETCH(int, exitCode);
        QFETCH(QString, file);
        const CommandLineOutcome outcome = ReadCommandLine(arguments);
        QCOMPARE(int(outcome.action), action);
        QCOMPARE(outcome.line, line);
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(outcome.file, file);
    }

    void readsTheStartupOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("reportFirstPage");
        QTest::addColumn<bool>("openFeastWizard");
        const QString report = QStringLiteral("--report-first-page");
        const QString feast = QStringLiteral("--open-feast-wizard");
        const int run = int(CommandLineAction::Run);
        QTest::newRow("report the first page") << QStringList{report} << run << true << false;
        QTest::newRow("open the Feast wizard") << QStringList{feast} << run << false << true;
        QTest::newRow("both, in any order") << QStringList{feast, report} << run << true << true;
        QTest::newRow("with an unknown argument")
            << QStringList{report, QStringLiteral("book.mdb")} << int(CommandLineAction::Refuse)
            << false << false;
        QTest::newRow("with --version") << QStringList{report, QStringLiteral("--version")}
                                        << int(CommandLineAction::Print) << false << false;
    }
    void readsTheStartupOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(bool, reportFirstPage);
        QFETCH(bool, openFeastWizard);
        const CommandLineOutcome outcome = ReadCommandLine(arguments);
        QCOMPARE(int(outcome.action), action);
        QCOMPARE(outcome.options.reportFirstPage, reportFirstPage);
        QCOMPARE(outcome.options.openFeastWizard, openFeastWizard);
        if (outcome.action == CommandLineAction::Refuse)
            QCOMPARE(outcome.line, QStringLiteral("orisande: unknown argument \"book.mdb\" "
                                                  "(try orisande --help)"));
    }

    void programPrintsOneLineWithoutAWindow_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("onStandardOutput");
        QTest::newRow("--version") << QStringLiteral("--version") << 0 << true;
        QTest::newRow("--help") << QStringLiteral("--help") << 0 << true;
        QTest::newRow("an unknown argument") << QStringLiteral("--frobnicate") << 2 << false;
    }
    void programPrintsOneLineWithoutAWindow()
    {
        QFETCH(QString, argument);
        QFETCH(int, exitCode);
        QFETCH(bool, onStandardOutput);
        const QString program =
            qEnvironmentVariable("ORISANDE_BUILD_DIR") + QStringLiteral("/bin/orisande");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!onStandardOutput) {
            // Refusing happens after Qt has read its own options: give it a platform.
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            QVERIFY(m_runtime.isValid());
            QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner);
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        } else {
            // No display at all: these two never open one.
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
            environment.remove(QStringLiteral("DISPLAY"));
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        process.setProcessEnvironment(environment);
        process.start(program, {argument});
        QVERIFY2(process.waitForFinished(30000), qPrintable(program));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QByteArray out =
            onStandardOutput ? process.readAllStandardOutput() : process.readAllStandardError();
        const QByteArray other =
            onStandardOutput ? process.readAllStandardError() : process.readAllStandardOutput();
        QCOMPARE(out.count('\n'), 1);
        QVERIFY(out.endsWith('\n'));
        QCOMPARE(QString::fromLocal8Bit(out.trimmed()), ReadCommandLine({argument}).line);
        QVERIFY2(other.isEmpty(), other.constData());
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
