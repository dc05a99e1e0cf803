#include "shell/CommandLine.h"

#include "book/file/DatabaseLocator.h"
#include "book/notes/NotesListing.h"
#include "common/FileExists.h"
#include "output/SafeFileWriter.h"

#include <QDir>
#include <QFileInfo>

namespace orisande {
namespace {

const QString BackupNotesOption = QStringLiteral("--backup-notes");
const QString ReportFirstPageOption = QStringLiteral("--report-first-page");
const QString OpenFeastWizardOption = QStringLiteral("--open-feast-wizard");

CommandLineOutcome refuse(const QString& line)
{
    return {CommandLineAction::Refuse, line, 2, {}, {}};
}

// Takes the start-up options out of arguments.
StartupOptions takeStartupOptions(QStringList& arguments)
{
    StartupOptions options;
    options.reportFirstPage = arguments.removeAll(ReportFirstPageOption) > 0;
    options.openFeastWizard = arguments.removeAll(OpenFeastWizardOption) > 0;
    return options;
}

CommandLineOutcome readArguments(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--version"))
            return {
                CommandLineAction::Print, QStringLiteral("orisande " ORISANDE_VERSION), 0, {}, {}};
        if (argument == QLatin1String("--help")) {
            return {CommandLineAction::Print,
                    QStringLiteral("Usage: orisande [--help | --version | --backup-notes FILE]  "
                                   "(no arguments: opens the study tool on its book, "
                                   "Veldrona.mdb)"),
                    0,
                    {},
                    {}};
        }
    }
    if (!arguments.isEmpty() && arguments.constFirst() == BackupNotesOption) {
        if (arguments.size() < 2 || arguments.at(1).isEmpty())
            return refuse(QStringLiteral("orisande: --backup-notes needs the name of the file "
                                         "to write (try orisande --help)"));
        if (arguments.size() > 2)
            return refuse(QStringLiteral("orisande: unknown argument \"%1\" (try orisande --help)")
                              .arg(arguments.at(2)));
        return {CommandLineAction::BackupNotes, {}, 0, arguments.at(1), {}};
    }
    if (!arguments.isEmpty()) {
        return refuse(QStringLiteral("orisande: unknown argument \"%1\" (try orisande --help)")
                          .arg(arguments.constFirst()));
    }
    return {};
}

} // namespace

CommandLineOutcome ReadCommandLine(const QStringList& arguments)
{
    QStringList rest = arguments;
    const StartupOptions options = takeStartupOptions(rest);
    CommandLineOutcome outcome = readArguments(rest);
    if (outcome.action == CommandLineAction::Run)
        outcome.options = options;
    return outcome;
}

int BackUpNotes(const QString& file, QString& line)
{
    const QString book = ChooseDatabaseName(CurrentDatabaseFolders());
    if (!FileExists(book)) {
        line = QStringLiteral("orisande: Unable to find: Veldrona.mdb");
        return 1;
    }
    const NotesListing listing = ListNotesOfBook(book);
    if (!listing.error.isEmpty()) {
        line = QStringLiteral("orisande: ") + listing.error.simplified();
        return 1;
    }
    const QString error = WriteFileWhole(file, listing.text.toUtf8());
    if (!error.isEmpty()) {
        line = QStringLiteral("orisande: the file %1 cannot be written: %2")
                   .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), error);
        return 1;
    }
    line = QStringLiteral("orisande: %1 notes of %2 written to %3")
               .arg(listing.notes)
               .arg(QDir::toNativeSeparators(QFileInfo(book).absoluteFilePath()),
                    QDir::toNativeSeparators(file));
    return 0;
}

} // namespace orisande
