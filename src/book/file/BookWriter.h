#pragma once

#include "book/file/BookRow.h"

#include <QString>
#include <QVector>

namespace orisande {

// Writes an SQLite book with tblMain holding these rows to path (replacing
// any file there). Empty string on success, else the error.
QString WriteBook(const QString& path, const QVector<BookRow>& rows);

} // namespace orisande
