#pragma once

#include <QString>
#include <QStringList>

namespace orisande {

enum class CommandLineAction
{
    Run,   // no arguments: open the book
    Print, // --version or --help: print line, end with exitCode
    Refuse // anything else: print line to the error output, end with exitCode
};

struct CommandLineOutcome
{
    CommandLineAction action = CommandLineAction::Run;
    QString line;
    int exitCode = 0;
};

// The program takes no arguments beyond --version and --help (each prints one
// line and ends without a window). arguments excludes the program's name.
CommandLineOutcome ReadCommandLine(const QStringList& arguments);

} // namespace orisande
