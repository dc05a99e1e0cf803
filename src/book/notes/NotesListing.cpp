#include "book/notes/NotesListing.h"

#include "book/file/BookDatabase.h"
#include "book/jet/JetImport.h"
#include "book/records/PageComposition.h"
#include "book/sqlite/SqliteStatement.h"
#include "common/LineBreaks.h"

#include <algorithm>
#include <sqlite3.h>

namespace orisande {
namespace {

QVector<BookRow> readSqliteRows(BookDatabase& book, QString& error)
{
    QVector<BookRow> rows;
    SqliteStatement select =
        book.statement(QStringLiteral("SELECT ID, page, roman, note FROM tblMain "
                                      "WHERE ID IS NOT NULL ORDER BY ID"));
    if (!select.isValid()) {
        error = book.lastReadFailure();
        return {};
    }
    int rc = SQLITE_DONE;
    while ((rc = select.step()) == SQLITE_ROW) {
        BookRow row;
        row.id = select.value(0).toLongLong();
        row.page = select.value(1);
        row.roman = select.value(2);
        row.note = select.value(3);
        rows.append(row);
    }
    if (rc != SQLITE_DONE) {
        error = book.readFailure(rc);
        return {};
    }
    return rows;
}

} // namespace

NotesListing ListNotes(QVector<BookRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const BookRow& a, const BookRow& b) { return a.id < b.id; });
    NotesListing listing;
    for (const BookRow& row : rows) {
        const QString note = row.note.isNull() ? QString() : row.note.toString();
        if (note.isEmpty() || note == QStringLiteral(" "))
            continue;
        const QString numeral = row.roman.isNull() ? QString() : row.roman.toString().trimmed();
        listing.text += QStringLiteral("Section %1, page %2\r\n")
                            .arg(numeral.isEmpty() ? QString::number(row.id) : numeral,
                                 PageNumberText(row.page));
        listing.text += ToCrLf(note) + QStringLiteral("\r\n\r\n");
        ++listing.notes;
    }
    return listing;
}

NotesListing ListNotesOfBook(const QString& path)
{
    NotesListing failed;
    if (DetectBookFileKind(path) == BookFileKind::Jet) {
        JetBookContents jet = ReadJetBook(path);
        if (!jet.error.isEmpty()) {
            failed.error = jet.error;
            return failed;
        }
        return ListNotes(std::move(jet.rows));
    }
    BookOpenResult opened = BookDatabase::open(path, BookOpenMode::ReadOnly);
    if (!opened.database) {
        failed.error = opened.error;
        return failed;
    }
    QString error;
    QVector<BookRow> rows = readSqliteRows(*opened.database, error);
    if (!error.isEmpty()) {
        failed.error = error;
        return failed;
    }
    return ListNotes(std::move(rows));
}

} // namespace orisande
