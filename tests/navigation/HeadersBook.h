#pragma once

#include "book/file/BookDatabase.h"
#include "book/file/BookWriter.h"
#include "book/records/RecordSet.h"
#include "book/reference/SampleBook.h"
#include "navigation/HeaderLine.h"

#include <QTemporaryDir>
#include <QVector>
#include <memory>

namespace orisande::test {

// count generated rows whose numerals all fit the headers index's
// ten-character field (the generated numeral of 388, CCCLXXXVIII, does not:
// it is shortened to "388").
inline QVector<BookRow> RowsWithShortNumerals(int count)
{
    QVector<BookRow> rows = GeneratedBookRows(count);
    for (BookRow& row : rows) {
        if (row.roman.toString().size() > HeaderNumeralWidth)
            row.roman = QString::number(row.id);
    }
    return rows;
}

// A book written to a temporary folder and opened with a record set of its
// own on the whole table (no window).
struct OpenBook
{
    QTemporaryDir folder;
    std::unique_ptr<BookDatabase> database;
    std::unique_ptr<RecordSet> records;
    QString error;

    explicit OpenBook(const QVector<BookRow>& rows)
    {
        const QString path = folder.filePath(QStringLiteral("Veldrona.mdb"));
        error = WriteBook(path, rows);
        if (!error.isEmpty())
            return;
        BookOpenResult opened = BookDatabase::open(path);
        error = opened.error;
        database = std::move(opened.database);
        if (!database)
            return;
        records = std::make_unique<RecordSet>(*database);
        if (!records->Refresh())
            error = records->lastError();
    }
    bool ok() const { return records && error.isEmpty(); }
};

} // namespace orisande::test
