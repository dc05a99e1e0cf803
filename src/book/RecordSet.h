#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <cstdio>
#include <functional>

// <cstdio> defines EOF as a macro, which would turn every call of
// RecordSet::EOF() into "(-1)()". It is included above, so its guard keeps it
// from coming back; code that wants the end-of-file value uses
// std::char_traits<char>::eof().
#undef EOF

namespace orisande {

class BookDatabase;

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
// Only the IDs of the rows are held; the current row's fields are read when
// first asked for, and find criteria are evaluated by SQLite.
class RecordSet final
{
public:
    explicit RecordSet(BookDatabase& database);

    // Takes the other set's record source, rows and position as they are,
    // without reading the source again and without running any hook: a
    // probe that searches on the other set's behalf.
    void copyRowsFrom(const RecordSet& other);

    BookDatabase& database() const { return *m_database; }
    QString databaseName() const;

    void setRecordSource(const QString& source);
    const QString& recordSource() const { return m_recordSource; }
    // Reopens the record source and makes its first row current. False on an
    // engine error (lastError() says which); the set is then empty. A record
    // source other than "tblMain" must be one SELECT returning the ID field.
    bool Refresh();
    const QString& lastError() const { return m_lastError; }

    bool BOF() const { return m_rows.isEmpty() || m_position < 0; }
    bool EOF() const { return m_rows.isEmpty() || m_position >= m_rows.size(); }
    bool NoMatch() const { return m_noMatch; }
    bool hasCurrentRecord() const { return !BOF() && !EOF(); }
    int RecordCount() const { return int(m_rows.size()); }
    int AbsolutePosition() const { return hasCurrentRecord() ? m_position : -1; }
    // The position of the row with this ID in the set, -1 when it is not in it.
    int PositionOf(qint64 id) const { return m_positionOfId.value(id, -1); }
    // The ID of the row at a position of the set (0 to RecordCount() - 1).
    qint64 idAt(int position) const { return m_rows.at(position); }

    void MoveFirst();
    void MoveLast();
    void MoveNext();     // past the last row: EOF
    void MovePrevious(); // before the first row: BOF

    // Finds by a condition over the fields, e.g. "ID = 12" or
    // "body LIKE '*grace*'", among the rows of the record source. Next and
    // Previous start beside the current row (from BOF, Next starts at the first
    // row; from EOF, Previous at the last). False on an engine error (NoMatch
    // is set then too).
    bool FindFirst(const QString& criteria);
    bool FindLast(const QString& criteria);
    bool FindNext(const QString& criteria);
    bool FindPrevious(const QString& criteria);

    // Invalid when there is no current row. Assigning a token whose row is
    // not in the set changes nothing and sets lastError().
    RecordBookmark Bookmark() const;
    void setBookmark(const RecordBookmark& bookmark);

    // A field of the current row by name, letter case ignored; a null
    // QVariant when there is no current row or no such field. The note is
    // read on its own, the other fields together, each when first asked for.
    QVariant field(const QString& name) const;
    // Keeps the current row's cached note in step after the binding wrote it.
    void updateCachedNote(const QString& note);

    // A walk through the rows from the current one on (a page composition,
    // the headers index) that expects to read about `rows` rows: while one is
    // open, the rows ahead are read in runs, every field of a run in one
    // statement, instead of each row by itself. What a walk read ahead is
    // dropped when it ends. Walks may nest; RecordWalk opens one for a scope.
    void beginWalk(int rows);
    void endWalk();

    void setBeforeChange(std::function<void()> hook) { m_beforeChange = std::move(hook); }
    void setAfterChange(std::function<void()> hook) { m_afterChange = std::move(hook); }

private:
    enum class FindDirection
    {
        First,
        Last,
        Next,
        Previous
    };
    bool find(FindDirection direction, const QString& criteria);
    // The position of the first row from `start` on, walking by `step`,
    // that meets the criteria; -1 when none does, -2 on an engine error.
    int search(const QString& criteria, int start, int step);
    int searchInIdOrder(const QString& criteria, int start, int step);
    int searchInBatches(const QString& criteria, int start, int step);
    bool readRows(QVector<qint64>& ids);
    void moveTo(int position);
    void runBeforeChange() const;
    void runAfterChange() const;
    void loadCurrentRow(bool note) const;
    bool takeWalkRow() const;
    void readWalkRun() const;
    void forgetCurrentRow() const;

    BookDatabase* m_database;
    QString m_recordSource = QStringLiteral("tblMain");
    QString m_lastError;
    QVector<qint64> m_rows; // IDs in record-source order
    QHash<qint64, int> m_positionOfId;
    // The rows are the whole table in ascending ID order, each ID once, so a
    // run of positions is a range of IDs.
    bool m_wholeTableInIdOrder = false;
    int m_position = -1;
    bool m_noMatch = false;
    mutable bool m_textLoaded = false; // ID, page, roman, body
    mutable bool m_noteLoaded = false;
    mutable QHash<QString, QVariant> m_row; // lower-case field name -> value
    int m_walkDepth = 0;
    int m_walkRows = 0;
    mutable QHash<qint64, QHash<QString, QVariant>> m_walkAhead; // ID -> its row
    std::function<void()> m_beforeChange;
    std::function<void()> m_afterChange;
};

// Opens a walk through the record set for the length of a scope.
class RecordWalk final
{
public:
    RecordWalk(RecordSet& records, int rows) : m_records(records) { m_records.beginWalk(rows); }
    ~RecordWalk() { m_records.endWalk(); }
    RecordWalk(const RecordWalk&) = delete;
    RecordWalk& operator=(const RecordWalk&) = delete;

private:
    RecordSet& m_records;
};

} // namespace orisande
