#pragma once

#include <QByteArray>
#include <QVector>

namespace orisande {

// The IDs as one JSON array text ("[3,17,42]"), for a statement to take as one
// value through `ID IN (SELECT value FROM json_each(?))`: a list of thousands
// of numbers written into the statement would be parsed into as many
// expressions.
QByteArray SqliteIdArray(const QVector<qint64>& ids);

} // namespace orisande
