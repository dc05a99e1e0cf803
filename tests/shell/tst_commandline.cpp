/*
 * Checks how the program's arguments become an action, a line to print, an exit code, a file and
 * startup options, by calling ReadCommandLine in this process and, at the end, by running the
 * built program. Most tests are pairs: a slot ending in _data fills a table, and Qt Test runs the
 * slot it is named after once for each row. The last pair starts the program without a display and
 * compares what it writes with the line ReadCommandLine gives for the same arguments, so the two
 * must agree. The class has no fields, so the tests pass no state to each other.
 */
#include "shell/CommandLine.h"
#include "support/TestEnvironment.h"

#include <QProcess>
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
        // The action is kept as an int, a type Qt Test can store in a column and print without
        // further declarations. QFETCH must ask for the very type the column was given.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << QStringList() << int(CommandLineAction::Run) << QString() << 0
                              << QString();
        QTest::newRow("version") << QStringList{QStringLiteral("--version")}
                                 << int(CommandLineAction::Print)
                                 << QStringLiteral("orisande " ORISANDE_VERSION) << 0 << QString();
        // The unknown -x comes first, yet --help wins. The expected text is what ReadCommandLine
        // gives for --help alone, so this row checks that both are the same, not the wording.
        QTest::newRow("help after another argument")
            << QStringList{QStringLiteral("-x"), QStringLiteral("--help")}
            << int(CommandLineAction::Print) << ReadCommandLine({QStringLiteral("--help")}).line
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
        // A missing value is told apart from an unknown argument: it has its own message, with the
        // same exit code 2.
        QTest::newRow("backup of the notes without a file")
            << QStringList{QStringLiteral("--backup-notes")} << int(CommandLineAction::Refuse)
            << QStringLiteral("orisande: --backup-notes needs the name of the file to write "
                              "(try orisande --help)")
            << 2 << QString();
        // With this action an empty file asks for the newest backup. A date, in the next row,
        // travels in the same field just as it was typed.
        QTest::newRow("restore the newest backup")
            << QStringList{QStringLiteral("--restore-backup")}
            << int(CommandLineAction::RestoreBackup) << QString() << 0 << QString();
        QTest::newRow("restore a day's backup")
            << QStringList{QStringLiteral("--restore-backup"), QStringLiteral("2024-05-01")}
            << int(CommandLineAction::RestoreBackup) << QString() << 0
            << QStringLiteral("2024-05-01");
        // The option takes one value, so a.mdb passes and b.mdb is the argument named as unknown.
        // The refusal keeps no file, not even the a.mdb already read.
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
        // The option before book.mdb is a valid one, but a refusal leaves both flags false. The
        // next row shows the same for an action that only prints.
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
        // The text names book.mdb, so a new row refused for another argument would fail here.
        if (outcome.action == CommandLineAction::Refuse)
            QCOMPARE(outcome.line, QStringLiteral("orisande: unknown argument \"book.mdb\" "
                                                  "(try orisande --help)"));
    }

    // --help names every option a reader may use, in lines a terminal shows whole.
    void helpListsEveryOption()
    {
        // `line` holds the whole help, newlines included, which is why it can be split below.
        const QString help = ReadCommandLine({QStringLiteral("--help")}).line;
        // These are matched as exact substrings, so a change of spacing or wording inside one of
        // them in the help must be made here too.
        for (const char* option : {"--backup-notes FILE", "--restore-backup [FILE|DATE]", "--help",
                                   "--version", "YYYY-MM-DD", "- for the standard output"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
        for (const QString& line : help.split(QLatin1Char('\n')))
            QVERIFY2(line.size() <= 79, qPrintable(line));
        // This option is read, as the startup rows above show, but stays out of the help.
        QVERIFY(!help.contains(QLatin1String("--report-first-page")));
    }

    // Qt's own options are left to Qt; what remains is read as without them.
    void leavesTheToolkitsOptionsToIt_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        const int run = int(CommandLineAction::Run);
        const int refuse = int(CommandLineAction::Refuse);
        const QString unknownBook =
            QStringLiteral("orisande: unknown argument \"book.mdb\" (try orisande --help)");
        // -platform takes the next argument as its value, so offscreen is not refused as an
        // unknown one.
        QTest::newRow("a platform")
            << QStringList{"-platform", "offscreen"} << run << QString() << QString();
        QTest::newRow("two dashes")
            << QStringList{"--platform", "xcb", "--reverse"} << run << QString() << QString();
        QTest::newRow("a joined style")
            << QStringList{"-style=Fusion"} << run << QString() << QString();
        // With -style and Fusion passed over, --backup-notes is the first argument left and still
        // takes notes.txt as its file.
        QTest::newRow("before the backup of the notes")
            << QStringList{"-style", "Fusion", "--backup-notes", "notes.txt"}
            << int(CommandLineAction::BackupNotes) << QStringLiteral("notes.txt") << QString();
        QTest::newRow("and an unknown argument")
            << QStringList{"-display", ":0", "book.mdb"} << refuse << QString() << unknownBook;
        // Without a value the option is not passed over as Qt's, and is refused like any unknown
        // argument.
        QTest::newRow("a platform without its name")
            << QStringList{"-platform"} << refuse << QString()
            << QStringLiteral("orisande: unknown argument \"-platform\" (try orisande --help)");
    }
    void leavesTheToolkitsOptionsToIt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, file);
        QFETCH(QString, line);
        const CommandLineOutcome outcome = ReadCommandLine(arguments);
        QCOMPARE(int(outcome.action), action);
        QCOMPARE(outcome.file, file);
        QCOMPARE(outcome.line, line);
    }

    // Where a daily job runs it: no display at all. Every option that opens
    // no window works, and every error is told, with its exit code.
    void programNeedsNoDisplayForWhatOpensNoWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("onStandardOutput");
        QTest::newRow("--version") << QStringList{"--version"} << 0 << true;
        QTest::newRow("--help") << QStringList{"--help"} << 0 << true;
        QTest::newRow("an unknown argument") << QStringList{"--frobnicate"} << 2 << false;
        QTest::newRow("--backup-notes without a file")
            << QStringList{"--backup-notes"} << 2 << false;
        QTest::newRow("--backup-notes with two files")
            << QStringList{"--backup-notes", "a.txt", "b.txt"} << 2 << false;
        // The xcb platform cannot start without a display, so exit code 2 is reached only if the
        // arguments are refused before Qt loads it.
        QTest::newRow("a toolkit option and an unknown argument")
            << QStringList{"-platform", "xcb", "book.mdb"} << 2 << false;
    }
    void programNeedsNoDisplayForWhatOpensNoWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(bool, onStandardOutput);
        // ORISANDE_BUILD_DIR must name the build's folder. If it is not set, the path becomes
        // /bin/orisande, which the failure message of the wait below shows.
        const QString program =
            qEnvironmentVariable("ORISANDE_BUILD_DIR") + QStringLiteral("/bin/orisande");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The program would otherwise inherit the platform or display this test runs with, and a
        // needless start of the windowing system could go unnoticed.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // waitForFinished is false when the program cannot be started as well as when 30 seconds
        // pass.
        QVERIFY2(process.waitForFinished(30000), qPrintable(program));
        // The exit code has a meaning only after a normal exit, so a crash is ruled out first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // The row says which stream carries the text. The other must be empty, so an error does
        // not land in output that a job has redirected to a file.
        const QByteArray out =
            onStandardOutput ? process.readAllStandardOutput() : process.readAllStandardError();
        const QByteArray other =
            onStandardOutput ? process.readAllStandardError() : process.readAllStandardOutput();
        QVERIFY2(process.exitCode() == exitCode, out.constData());
        // Checked on the raw bytes, as trimmed() below would hide a missing newline.
        QVERIFY(out.endsWith('\n'));
        QCOMPARE(QString::fromLocal8Bit(out.trimmed()), ReadCommandLine(arguments).line);
        QVERIFY2(other.isEmpty(), other.constData());
        // With the newline at the end already checked, a count of one means that the error is a
        // single line. The help may run to several.
        if (!onStandardOutput)
            QCOMPARE(out.count('\n'), 1);
    }
};

QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
