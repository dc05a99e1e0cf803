#pragma once

#include <QString>

namespace orisande {

// The book's one table. ID is the section number and the key, so the rows of
// the whole table come in book order.
inline const QString BookTableName = QStringLiteral("tblMain");
inline const QString BookFileName = QStringLiteral("Veldrona.mdb");

inline const QString CreateBookTableSql =
    QStringLiteral("CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, page INTEGER, roman TEXT, body "
                   "TEXT, note TEXT)");

} // namespace orisande
