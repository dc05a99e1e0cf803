#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace orisande {

// One row of tblMain as a fixture or the sample book writes it.
struct BookRow
{
    qint64 id = 0;
    QVariant page;  // null allowed
    QVariant roman; // null or text
    QVariant body;
    QVariant note;
};

// The sample book: 165 sections of our own deterministic prose, numerals I to
// CLXV, pages from 3 to 346, sections of very different lengths and
// recurring themes (light, unity, justice, mercy, knowledge, ...).
QVector<BookRow> SampleBookRows();

// Writes an SQLite book with tblMain holding these rows to path (replacing
// any file there). Empty string on success, else the error.
QString WriteBook(const QString& path, const QVector<BookRow>& rows);

} // namespace orisande
