#pragma once

#include <QString>
#include <QStringList>

namespace orisande {

// The folders the book's candidate places are built on: "c:\" stands for the
// reader's own data folder, "d:\" for the program's installed data folder.
struct DatabaseFolders
{
    QString userDataFolder;
    QString appDataFolder;
    QString workingDirectory;
};

// The folders of this run: the reader's data folder (XDG data home/orisande), the
// installed data folder beside the program (../share/orisande), the
// current working directory.
DatabaseFolders CurrentDatabaseFolders();

// The ten candidate paths in their order of trial: <user>/Veldrona/Veldrona.mdb,
// <app>/Veldrona/Veldrona.mdb, the bare "Veldrona.mdb", <working>/Veldrona.mdb,
// then <user> and <app> under korvat/, mendalo/ and pirsel/.
// The bare name is relative: it is tested, and later opened, against the
// process's own working directory, which folders.workingDirectory should be.
QStringList DatabaseCandidates(const DatabaseFolders& folders);
// The name the search starts from and keeps when no candidate exists:
// <app>/KORVAT/VELDRONA/VELDRONA.MDB.
QString DefaultDatabaseName(const DatabaseFolders& folders);
// The first candidate that FileExists, exactly as tested, or the default name.
QString ChooseDatabaseName(const DatabaseFolders& folders);

// The candidates tried before chosenName (all of them when none was found)
// where something named Veldrona.mdb is that is no book (a folder, a named
// pipe, a link to nothing, ...), one line each: the path and why it was passed
// over. Each path once, however many candidates name it.
QStringList PassedOverCandidates(const DatabaseFolders& folders, const QString& chosenName);
// The notice about them, empty when there are none.
QString PassedOverMessage(const QStringList& lines);

inline const QString MissingDatabaseMessage = QStringLiteral(
    "Unable to find: Veldrona.mdb\r\n\r\nPlease make sure it is in the same directory as this "
    "program.");

} // namespace orisande
