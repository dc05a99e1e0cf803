#pragma once

#include "book/records/RecordIds.h"

#include <QString>

namespace orisande {

class BookDatabase;

// Whether the record source is the whole table, "tblMain" (letter case and
// the spaces around it aside).
bool IsWholeTableSource(const QString& source);

// Reads the IDs of the record source's rows, in its order, into rows: those of
// the whole table in ID order, or those a SELECT over tblMain returns (a null
// ID passed over). False on an engine error, or a source that is not one
// SELECT returning the field ID; error then says which.
bool ReadRecordSourceIds(BookDatabase& database, const QString& source, RecordIds& rows,
                         QString& error);

} // namespace orisande
