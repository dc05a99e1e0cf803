/*
 * Reads rows of tblMain by ID, either one row or a run of positions in one statement.
 * ReadRecordRow() picks its statement by the fields asked for and fills just those, so a row can
 * be completed in two reads. ReadRecordRun() reads all five fields, can cut long bodies to their
 * start, and returns the rows in ID order with their stored bodies in step. Both take the file's
 * header while the statement still stands on a row, and reset the statement once the stepping is
 * over.
 */
#include "book/records/RecordRowReading.h"

#include "book/file/BookDatabase.h"
#include "book/file/BookSchema.h"
#include "book/records/RecordIds.h"
#include "book/sqlite/SqliteStatement.h"

#include <algorithm>
#include <numeric>
#include <sqlite3.h>

namespace orisande {
namespace {

SqliteStatement* rowStatement(BookDatabase& database, RowFields fields)
{
    SqliteStatement* statement = nullptr;
    if (fields == RowFields::All)
        statement = database.preparedStatement(
            QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain WHERE ID = ?1"));
    else if (fields == RowFields::Text)
        statement = database.preparedStatement(
            QStringLiteral("SELECT ID, page, roman, body FROM tblMain WHERE ID = ?1"));
    else if (database.hasNoteIndex())
        statement = database.preparedStatement(
            QStringLiteral("SELECT note FROM tblMain INDEXED BY %1 WHERE ID = ?1")
                .arg(NoteIndexName));
    // Reached when the book has no note index, and also when the statement that names the index
    // could not be prepared; the note then comes from the table itself.
    if (fields == RowFields::Note && !statement)
        statement =
            database.preparedStatement(QStringLiteral("SELECT note FROM tblMain WHERE ID = ?1"));
    return statement;
}

// The fields of a row, in the order the reads select them.
QVariant* fieldAt(RecordRow& row, RowFields fields, int column)
{
    if (fields == RowFields::Note)
        return column == 0 ? &row.note : nullptr;
    // The order must match the column lists in rowStatement(). For Text the count stops at 4, so
    // column 4, the note, gives null and is left alone.
    QVariant* const all[] = {&row.id, &row.page, &row.roman, &row.body, &row.note};
    const int count = fields == RowFields::All ? 5 : 4;
    return column < count ? all[column] : nullptr;
}

// The start of a stored text: its first `characters` UTF-16 units (one more
// to keep a character beyond the BMP whole), decoded from no more bytes than
// that takes (a character of three UTF-8 bytes is one unit); the whole text
// when it is no longer. The cut never
// parts a character's bytes, so the start decodes as the text's beginning.
QVariant textStart(QByteArrayView text, int characters, bool& isStart)
{
    // For 10 characters the cut is (10 + 1) * 3 = 33 bytes, and a text of 33 bytes or fewer is
    // decoded whole. Stepping back to a character's first byte drops at most 3 bytes, and the 30
    // left still decode to at least 10 units.
    qsizetype cut = (qsizetype(characters) + 1) * 3;
    isStart = cut < text.size();
    if (!isStart)
        return QString::fromUtf8(text);
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back until it stands on a
    // first byte.
    while (cut > 0 && (uchar(text[cut]) & 0xC0) == 0x80)
        --cut;
    QString start = QString::fromUtf8(text.first(cut));
    // Held as it is read (HeldRows), so no more than the walk shows is kept.
    qsizetype keep = characters;
    // With keep at 10, a high surrogate in unit 9 has its other half in unit 10, so 11 units are
    // kept. The caller passes a length above 0, which keeps the index from going negative.
    if (keep < start.size() && start.at(keep - 1).isHighSurrogate())
        ++keep;
    if (keep < start.size())
        start.truncate(keep);
    return start;
}

} // namespace

const QVariant* RecordRow::find(QStringView name) const
{
    const auto is = [name](QLatin1StringView field) {
        return name.compare(field, Qt::CaseInsensitive) == 0;
    };
    // The length is tested first, so a name is compared with three fields at most and often with
    // none.
    switch (name.size()) {
    case 2:
        return is(QLatin1StringView("id")) ? &id : nullptr;
    case 4:
        return is(QLatin1StringView("body"))   ? &body
               : is(QLatin1StringView("page")) ? &page
               : is(QLatin1StringView("note")) ? &note
                                               : nullptr;
    case 5:
        return is(QLatin1StringView("roman")) ? &roman : nullptr;
    default:
        return nullptr;
    }
}

QVariant RecordRow::value(QStringView name) const
{
    const QVariant* field = find(name);
    return field ? *field : QVariant();
}

bool ReadRecordRow(BookDatabase& database, qint64 id, RowFields fields, RecordRow& row,
                   QString& error, std::optional<BookFileHeader>* header)
{
    // Cleared before anything can fail, so a failed read never leaves the caller with an earlier
    // header.
    if (header)
        header->reset();
    SqliteStatement* statement = rowStatement(database, fields);
    if (!statement) {
        error = database.lastReadFailure();
        return false;
    }
    statement->bind(1, id);
    const int rc = statement->step();
    if (rc == SQLITE_ROW) {
        for (int column = 0; column < statement->columnCount(); ++column) {
            if (QVariant* field = fieldAt(row, fields, column))
                *field = statement->value(column);
        }
        // Both Text and All bring the whole body, so a mark left by a run's shortened body goes. A
        // read of the note alone leaves body and mark as they are.
        if (fields != RowFields::Note)
            row.bodyIsStart = false;
        // Taken before the reset below, which ends the statement's read and with it the lock.
        if (header)
            *header = database.headerUnderReadLock();
    }
    statement->reset();
    if (rc == SQLITE_DONE) {
        error = QStringLiteral("Section %1 is no longer in the book \"%2\".")
                    .arg(id)
                    .arg(database.path());
        return false;
    }
    if (rc != SQLITE_ROW) {
        error = database.readFailure(rc);
        return false;
    }
    return true;
}

QVector<RecordRow> ReadRecordRun(BookDatabase& database, const RecordIds& ids, int first, int last,
                                 int bodyStart, RecordRunFile* file)
{
    if (file)
        *file = {};
    QVector<RecordRow> rows;
    const QString fields = QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain WHERE ");
    SqliteStatement* statement = nullptr;
    if (ids.isWholeTableInIdOrder()) {
        statement = database.preparedStatement(fields + QStringLiteral("ID BETWEEN ?1 AND ?2"));
        if (!statement)
            return rows;
        statement->bind(1, ids[first]);
        statement->bind(2, ids[last]);
    } else {
        // A run of 5 rows gets 8 parameters: the five IDs, then the last one three times more. IN
        // gives a row once however often its ID is listed.
        int size = 1;
        while (size < last - first + 1)
            size *= 2;
        QString list = QStringLiteral("?1");
        for (int i = 2; i <= size; ++i)
            list += QStringLiteral(",?") + QString::number(i);
        statement = database.preparedStatement(fields + QStringLiteral("ID IN (") + list + u')');
        if (!statement)
            return rows;
        for (int i = 0; i < size; ++i)
            statement->bind(i + 1, ids[std::min(first + i, last)]);
    }
    rows.reserve(last - first + 1);
    int rc = SQLITE_DONE;
    while ((rc = statement->step()) == SQLITE_ROW) {
        RecordRow& row = rows.emplace_back();
        row.id = statement->value(0);
        row.page = statement->value(1);
        row.roman = statement->value(2);
        if (bodyStart > 0 && statement->isText(3))
            row.body = textStart(statement->textBytes(3), bodyStart, row.bodyIsStart);
        else
            row.body = statement->value(3);
        row.note = statement->value(4);
        if (file) {
            // One header serves the run, since its rows are read by a single statement. It is
            // taken at the first row, so a run without rows has none.
            if (rows.size() == 1)
                file->header = database.headerUnderReadLock();
            // An entry is added for each row, a null one where there is nothing to give, so that
            // storedBodies and rows share their indexes. The bytes are copied because SQLite's own
            // are good only until the next step.
            file->storedBodies.append(statement->isText(3) && !row.bodyIsStart
                                          ? statement->textBytes(3).toByteArray()
                                          : QByteArray());
        }
    }
    statement->reset();
    // A run that breaks off midway is dropped whole, so the caller never takes part of it for all
    // of it.
    if (rc != SQLITE_DONE) {
        rows.clear();
        if (file)
            *file = {};
        return rows;
    }
    const auto byId = [](const RecordRow& a, const RecordRow& b) {
        return a.id.toLongLong() < b.id.toLongLong();
    };
    // The statements have no ORDER BY, so the order is checked here. With a file, indexes are
    // sorted instead of rows, so that both lists can follow the same order: IDs 7, 3, 5 give the
    // indexes 1, 2, 0.
    if (!std::is_sorted(rows.cbegin(), rows.cend(), byId)) {
        if (file) {
            QVector<qsizetype> order(rows.size());
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(),
                      [&rows, &byId](qsizetype a, qsizetype b) { return byId(rows[a], rows[b]); });
            QVector<RecordRow> sorted;
            QVector<QByteArray> bodies;
            for (const qsizetype at : order) {
                sorted.append(std::move(rows[at]));
                bodies.append(std::move(file->storedBodies[at]));
            }
            rows = std::move(sorted);
            file->storedBodies = std::move(bodies);
        } else {
            std::sort(rows.begin(), rows.end(), byId);
        }
    }
    return rows;
}

} // namespace orisande
