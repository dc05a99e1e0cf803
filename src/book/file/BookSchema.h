#pragma once

#include <QString>
#include <QStringList>

namespace orisande {

// The book's one table. ID is the section number and the key, so the rows of
// the whole table come in book order.
inline const QString BookTableName = QStringLiteral("tblMain");
inline const QString BookFileName = QStringLiteral("Veldrona.mdb");

inline const QString CreateBookTableSql =
    QStringLiteral("CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, page INTEGER, roman TEXT, body "
                   "TEXT, note TEXT)");

// The indexes that keep reads away from the long bodies. The first lists every
// ID with its note: the IDs of the whole book and a section's note are read
// from it. The second holds only the sections that have a note, so a note
// search reads those and nothing else. The table itself stays as it is.
inline const QString NoteIndexName = QStringLiteral("tblMain_ID_note");
inline const QString NotedRowsIndexName = QStringLiteral("tblMain_noted");
inline const QStringList CreateBookIndexSql = {
    QStringLiteral("CREATE INDEX IF NOT EXISTS tblMain_ID_note ON tblMain (ID, note)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS tblMain_noted ON tblMain (ID, note) WHERE note IS "
                   "NOT NULL")};

} // namespace orisande
