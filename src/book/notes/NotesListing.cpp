/*
 * Turns rows of tblMain into one text and a parallel list of entries. An open book gives its held
 * notes with numeral and page looked up for each; a file on disk is read whole, through the Jet
 * reader or a read-only SQLite connection, depending on the kind detected. The ways meet in
 * ListNotes, which sorts, drops rows without a note and writes the blocks. Failures travel as an
 * error text, and callers test that text rather than the rows, since a book without notes is a
 * success with an empty list.
 */
#include "book/notes/NotesListing.h"

#include "book/file/BookDatabase.h"
#include "book/file/JetImport.h"
#include "book/records/PageComposition.h"
#include "book/sqlite/SqliteStatement.h"
#include "common/LineBreaks.h"

#include <algorithm>
#include <sqlite3.h>

namespace orisande {
namespace {

// Sets error only on failure, so the caller must pass it in empty. Rows without a note are
// returned as well; ListNotes drops them.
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
    // A read that breaks off midway gives no rows at all, so a partial list is never taken for the
    // whole book.
    if (rc != SQLITE_DONE) {
        error = book.readFailure(rc);
        return {};
    }
    return rows;
}

// The rows that have a note, with the fields a listing shows: the notes as
// the book's held notes have them, the numeral and page looked up row by row
// (they come before the body in the row, so no body is read).
QVector<BookRow> readNotedRows(BookDatabase& book, QString& error)
{
    const NotedRowsResult held = book.notedRows();
    if (!held.rows) {
        error = held.error;
        return {};
    }
    SqliteStatement select =
        book.statement(QStringLiteral("SELECT page, roman FROM tblMain WHERE ID = ?"));
    if (!select.isValid()) {
        error = book.lastReadFailure();
        return {};
    }
    QVector<BookRow> rows;
    rows.reserve(held.rows->size());
    for (const NotedRow& noted : *held.rows) {
        // One statement serves all the rows. SQLite refuses to bind to a statement that has been
        // stepped and not reset, so the reset comes first.
        select.reset();
        select.bind(1, noted.id);
        const int rc = select.step();
        // SQLITE_DONE means that no row has this ID. The note is still listed then, with numeral
        // and page left null.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            error = book.readFailure(rc);
            return {};
        }
        BookRow row;
        row.id = noted.id;
        row.note = QString::fromUtf8(noted.note);
        if (rc == SQLITE_ROW) {
            row.page = select.value(0);
            row.roman = select.value(1);
        }
        rows.append(row);
    }
    return rows;
}

} // namespace

NotesListing ListNotesOfOpenBook(BookDatabase& book)
{
    QString error;
    QVector<BookRow> rows = readNotedRows(book, error);
    if (!error.isEmpty()) {
        NotesListing failed;
        failed.error = error;
        return failed;
    }
    return ListNotes(std::move(rows));
}

NotesListing ListNotes(QVector<BookRow> rows)
{
    // Stable, so rows with the same ID keep the order they came in.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const BookRow& a, const BookRow& b) { return a.id < b.id; });
    NotesListing listing;
    for (const BookRow& row : rows) {
        const QString note = row.note.isNull() ? QString() : row.note.toString();
        // Just the single blank counts as no note; two blanks or a lone line break still get a
        // block.
        if (note.isEmpty() || note == QStringLiteral(" "))
            continue;
        QString numeral = row.roman.isNull() ? QString() : row.roman.toString().trimmed();
        // Also taken when the numeral is nothing but blanks: row 12 is then headed "Section 12".
        if (numeral.isEmpty())
            numeral = QString::number(row.id);
        const QString page = PageNumberText(row.page);
        // The two-argument arg() fills both places in one pass, so a "%2" inside a numeral is left
        // as it stands.
        listing.text += QStringLiteral("Section %1, page %2\r\n").arg(numeral, page);
        // Cutting at LF and then removing CR handles both kinds of break: "One\r\nTwo" and
        // "One\nTwo" both give "One". A note that begins with a break gives an empty first line.
        const QString firstLine = note.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
        listing.entries.append(NoteEntry{row.id, numeral, page, firstLine});
        listing.text += ToCrLf(note) + QStringLiteral("\r\n\r\n");
        ++listing.notes;
    }
    return listing;
}

NotesListing ListNotesOfBook(const QString& path)
{
    NotesListing failed;
    // The kind is detected before anything is opened, because a Jet file cannot go through the
    // SQLite connection below.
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
