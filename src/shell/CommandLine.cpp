#include "shell/CommandLine.h"

namespace orisande {

CommandLineOutcome ReadCommandLine(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--version"))
            return {CommandLineAction::Print, QStringLiteral("orisande " ORISANDE_VERSION), 0};
        if (argument == QLatin1String("--help")) {
            return {CommandLineAction::Print,
                    QStringLiteral("Usage: orisande [--help | --version]  (no arguments: opens the "
                                   "study tool on its book, Veldrona.mdb)"),
                    0};
        }
    }
    if (!arguments.isEmpty()) {
        return {CommandLineAction::Refuse,
                QStringLiteral("orisande: unknown argument \"%1\" (try orisande --help)")
                    .arg(arguments.constFirst()),
                2};
    }
    return {};
}

} // namespace orisande
