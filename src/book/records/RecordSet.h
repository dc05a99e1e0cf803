#pragma once

#include "book/file/BookSchema.h"
#include "book/records/HeldRows.h"
#include "book/records/HeldRowsFind.h"
#include "book/records/NotedPlaces.h"
#include "book/records/RecordIds.h"
#include "book/records/RecordRowCache.h"
#include "book/records/WalkReadAhead.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <cstdio>
#include <functional>
#include <optional>

// <cstdio> defines EOF as a macro, which would turn every call of
// RecordSet::EOF() into "(-1)()". It is included above, so its guard keeps it
// from coming back; code that wants the end-of-file value uses
// std::char_traits<char>::eof().
#undef EOF

namespace orisande {

class BookDatabase;

// "ID = 12": the criteria that find section n.
QString SectionCriteria(qint64 section);

// The position token of one row; assigning it back makes that row current.
struct RecordBookmark
{
    qint64 id = 0;
    bool valid = false;
    friend bool operator==(const RecordBookmark&, const RecordBookmark&) = default;
};

// The record set behind the main window's navigator (and the Feast wizard's):
// the rows of a record source, "tblMain" or a SELECT over tblMain, with one
// current row, BOF/EOF, finds by a Jet SQL condition and bookmarks.
//
// Two hooks run around every change of the current record, nested inside the
// operation that moved it: beforeChange while the old row is still current
// (the note binding writes a pending edit there), afterChange once the new
// row is current (the record-change handling). A failed find leaves the row
// where it was but still runs the hooks once (beforeChange, then afterChange
// with NoMatch() true); NoMatch lasts until the next move or find. Every
// afterChange is preceded by its beforeChange. An engine error (bad SQL in
// the record source or the criteria) runs no afterChange: the caller gets
// false and reports lastError().
//
// beforeChange may refuse the change by returning false (a note that could
// not be saved): the operation then changes nothing, runs no afterChange and
// returns false with changeRefused() set; the hook has told the reader.
//
// A row that cannot be read (the book is locked by another program, or
// damaged) is never shown as an empty row: the move is undone, the old row
// stays current with its fields, no afterChange runs, the operation returns
// false and the readFailed hook gets the error (also in lastError()). A
// Refresh that cannot read its rows returns false, as for any engine error,
// and leaves the set as it was.
//
// The IDs of the rows are held, and the rows read lately (HeldRows); the row
// that becomes current is taken from them or read as it becomes current, and
// find criteria are evaluated by SQLite, a find text's on the rows next to
// the start by the same matcher in memory. The held rows and the book's notes
// held in memory are checked against the file at each look.
class RecordSet final
{
public:
    explicit RecordSet(BookDatabase& database);

    BookDatabase& database() const { return *m_database; }
    QString databaseName() const;

    void setRecordSource(const QString& source);
    const QString& recordSource() const { return m_recordSource; }
    // Reopens the record source and makes its first row current. False on an
    // engine error (lastError() says which) or when beforeChange refuses: the
    // rows, the current row and the record source are then those of before. A record source other
    // than "tblMain" must be one SELECT returning the ID field.
    bool Refresh();
    const QString& lastError() const { return m_lastError; }
    // The last operation was refused by the beforeChange hook.
    bool changeRefused() const { return m_refused; }

    bool BOF() const { return m_rows.isEmpty() || m_position < 0; }
    bool EOF() const { return m_rows.isEmpty() || (m_position >= 0 && !m_rows.holds(m_position)); }
    bool NoMatch() const { return m_noMatch; }
    bool hasCurrentRecord() const { return !BOF() && !EOF(); }
    int RecordCount() const { return m_rows.size(); }
    int AbsolutePosition() const { return hasCurrentRecord() ? m_position : -1; }
    // The position of the row with this ID in the set, -1 when it is not in it.
    int PositionOf(qint64 id) const;
    // The ID of the row at a position of the set (0 to RecordCount() - 1).
    qint64 idAt(int position) const { return m_rows.at(position); }

    // False when the move was refused or the new row could not be read; the
    // current row is then the one of before.
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();     // past the last row: EOF
    bool MovePrevious(); // before the first row: BOF

    // Finds by a condition over the fields, e.g. "ID = 12" or
    // "body LIKE '*grace*'", among the rows of the record source. Next and
    // Previous start beside the current row (from BOF, Next starts at the first
    // row; from EOF, Previous at the last). False on an engine error (NoMatch
    // is set then too).
    bool FindFirst(const QString& criteria);
    bool FindLast(const QString& criteria);
    bool FindNext(const QString& criteria);
    bool FindPrevious(const QString& criteria);

    enum class FindDirection
    {
        First,
        Last,
        Next,
        Previous
    };
    // The position of the row the find in this direction would move to,
    // found without moving, reading the row or running a hook; no value when
    // no row meets the criteria, and none on an engine error either, with
    // `error` saying which (empty otherwise).
    std::optional<int> seek(FindDirection direction, const QString& criteria, QString& error) const;

    // Invalid when there is no current row. Assigning a token whose row is
    // not in the set changes nothing, sets lastError() and returns false, as
    // does a refused move or a row that cannot be read.
    RecordBookmark Bookmark() const;
    bool setBookmark(const RecordBookmark& bookmark);

    // A field of the current row by name, letter case ignored; a null
    // QVariant when there is no current row or no such field. The note is
    // read on its own, the other fields together, each when first asked for.
    QVariant field(const QString& name) const;
    // The text fields of the current row (ID, page, roman, body) as read,
    // for a walk that shows them all; null when there is no current row or
    // it cannot be read. The body may be only its start (bodyIsStart) in a
    // walk begun for the start of the bodies; the note is the one field()
    // gives once asked for it. Valid until the set moves.
    const RecordRow* currentRow() const;
    // Whether there is a current row and its fields could be read.
    bool readCurrentRow() const;
    // Keeps the current row's cached note in step after the binding wrote it.
    void updateCachedNote(const QString& note);

    // The rows of the set that have a note, by position, with their notes as
    // committed now (BookDatabase::notedRows); null when the notes cannot be
    // read, with `error` saying why. Valid until the next call or Refresh.
    const QVector<NotedPlace>* notedPlaces(QString& error) const;

    // A walk through the rows from the current one on (a page composition,
    // the headers index) that expects to read about `rows` rows: while one is
    // open, the rows ahead are read in runs, every field of a run in one
    // statement, instead of each row by itself, and the row it began on is
    // kept as it was read for the walk's way back to it. What a walk read
    // ahead is dropped when it ends. A walk that shows no more of a body
    // than its first bodyStart characters (the headers index) says so, and
    // the rows ahead then hold no more than that of a long body, until the
    // whole of it is asked for (field()). Walks may nest; RecordWalk opens
    // one for a scope.
    void beginWalk(int rows, int bodyStart = 0);
    void endWalk();

    // beforeChange returns false to keep the current row.
    void setBeforeChange(std::function<bool()> hook) { m_beforeChange = std::move(hook); }
    void setAfterChange(std::function<void()> hook) { m_afterChange = std::move(hook); }
    void setReadFailed(std::function<void(const QString& error)> hook)
    {
        m_readFailed = std::move(hook);
    }

private:
    bool find(FindDirection direction, const QString& criteria);
    bool moveTo(int position);
    bool runBeforeChange();
    void runAfterChange() const;
    bool loadCurrentRow(RowFields fields) const;
    void forgetCurrentRow() const;
    void reportReadFailure(const QString& error);

    BookDatabase* m_database;
    QString m_recordSource = BookTableName;
    QString m_openedSource = BookTableName; // the source m_rows were read from
    mutable QString m_lastError;
    RecordIds m_rows;
    int m_position = -1;
    bool m_noMatch = false;
    bool m_refused = false;
    // What is kept of the book for the reads that follow: the current row's
    // fields, a walk's rows read ahead, the rows read lately (and the last
    // find made to search them), the noted rows by position.
    mutable RecordRowCache m_current;
    mutable HeldRows m_held;
    mutable KeptHeldRowsFind m_keptFind;
    mutable WalkReadAhead m_walk;
    mutable NotedPlaces m_noted;
    std::function<bool()> m_beforeChange;
    std::function<void()> m_afterChange;
    std::function<void(const QString&)> m_readFailed;
};

// Opens a walk through the record set for the length of a scope.
class RecordWalk final
{
public:
    RecordWalk(RecordSet& records, int rows, int bodyStart = 0) : m_records(records)
    {
        m_records.beginWalk(rows, bodyStart);
    }
    ~RecordWalk() { m_records.endWalk(); }
    RecordWalk(const RecordWalk&) = delete;
    RecordWalk& operator=(const RecordWalk&) = delete;

private:
    RecordSet& m_records;
};

} // namespace orisande
