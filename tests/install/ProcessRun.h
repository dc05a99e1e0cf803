/*
 * Runs a child process to its end, blocking the caller, and hands back its outcome and output as
 * one plain value. RunProcess fills a ProcessRun step by step; a caller tests succeeded() and puts
 * describe() in its failure message.
 */
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace orisande::test {

// What a finished (or killed) child process left behind.
struct ProcessRun
{
    bool started = false;
    bool finished = false; // false: still running at the deadline, then killed
    // Both defaults stand unless the child ended by itself, so a killed one keeps -1 and
    // CrashExit.
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString standardOutput;
    QString standardError;

    bool succeeded() const
    {
        return finished && exitStatus == QProcess::NormalExit && exitCode == 0;
    }

    // For failure messages: how it ended and everything it printed.
    QString describe(const QString& what) const
    {
        QString ending;
        if (!started)
            ending = QStringLiteral("could not be started");
        else if (!finished)
            ending = QStringLiteral("did not finish in time and was killed");
        else if (exitStatus != QProcess::NormalExit)
            ending = QStringLiteral("crashed");
        else
            ending = QStringLiteral("exited with code %1").arg(exitCode);
        // One arg() call fills all four places in a single pass, so a "%1" in the child's output
        // stays as printed.
        return QStringLiteral("%1 %2\n--- stdout:\n%3\n--- stderr:\n%4")
            .arg(what, ending, standardOutput, standardError);
    }
};

inline ProcessRun RunProcess(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment,
                             const QString& workingDirectory, int timeoutMs)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    // A child that reads its input meets the end at once instead of waiting until the deadline.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();

    ProcessRun run;
    run.started = process.waitForStarted(timeoutMs);
    if (run.started) {
        // The limit starts anew here: with 30000, up to 30 s to start and 30 s more to finish.
        run.finished = process.waitForFinished(timeoutMs);
        if (!run.finished) {
            process.kill();
            process.waitForFinished(5000);
        } else {
            run.exitCode = process.exitCode();
            run.exitStatus = process.exitStatus();
        }
    }
    // Read on every path, so a killed child's partial output still reaches describe().
    run.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace orisande::test
