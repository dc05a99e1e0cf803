/*
 * Checks that a note edited in the box reaches the row it was typed for, and no other, whatever
 * makes the record set move. Each test builds a BoundBook over a temporary book, edits through
 * NoteBinding, moves through RecordSet, and then reads the file back or compares the connection's
 * change count. Leaving a row writes a pending edit first, and the reload after the change then
 * shows the new row's note. Further tests cover failed writes, conflicts with another writer,
 * locked books and the removal of the binding's hook.
 */
#include "BookFixtures.h"
#include "RecordSetProbe.h"
#include "book/notes/NoteBinding.h"
#include "book/records/PageComposition.h"
#include "book/records/RecordSet.h"
#include "common/ProgramFlags.h"
#include "support/BookDatabaseProbe.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <sqlite3.h>

using namespace orisande;
using namespace orisande::test;

namespace {

// Twelve sections on pages 3 to 14. Row index is ID minus one, so IDs 1, 3 and 5 carry notes and
// the others have none; the tests use row 2 as their empty note and row 3 for its CR LF.
QVector<BookRow> NotedBook()
{
    QList<int> pages;
    for (int i = 0; i < 12; ++i)
        pages.append(3 + i);
    QVector<BookRow> rows = RowsOnPages(pages);
    rows[0].note = QStringLiteral("note one");
    rows[2].note = QStringLiteral("line\r\nbreak");
    rows[4].note = QStringLiteral("note five");
    return rows;
}

// SQL run on the book through a connection of its own: another writer.
QString WriteRawSql(const QString& path, const QString& sql)
{
    // Returns an empty string on success and the SQLite message otherwise. The file is opened
    // without the create flag, so a wrong path is an error, not a new empty book. The message is
    // fetched before the handle is closed, because it belongs to that handle.
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return error;
}

QVariantList NotesOf(const QVector<BookRow>& rows)
{
    QVariantList notes;
    for (const BookRow& row : rows)
        notes.append(row.note);
    return notes;
}

// The book, its record set and the binding, wired as the main window wires
// them: the binding's hook before each change, a reload after it.
struct BoundBook
{
    BoundBook(const QTemporaryDir& dir, BookOpenMode mode = BookOpenMode::ReadWriteIfPossible)
    {
        path = dir.filePath(QStringLiteral("Veldrona.mdb"));
        // The book is written only if it is not there yet, so a second BoundBook on the same
        // directory reopens what the first one left. An early return leaves the later pointers
        // null, which is why tests ask isOpen before anything else.
        if (!QFile::exists(path) && !WriteBook(path, NotedBook()).isEmpty())
            return;
        book = BookDatabase::open(path, mode).database;
        if (!book)
            return;
        records = std::make_unique<RecordSet>(*book);
        notes = std::make_unique<NoteBinding>(*records);
        // Set before the first Refresh, so that this Refresh already loads the first note into the
        // box. The hook captures this, so a BoundBook must stay where it was built.
        records->setAfterChange([this] { notes->reload(); });
        records->Refresh();
    }
    bool isOpen() const { return records && records->hasCurrentRecord(); }
    // Counts rows changed through this connection since it was opened, even if the new value
    // equals the old. Changes made by WriteRawSql use another connection and do not show here.
    int writes() const { return sqlite3_total_changes(BookDatabaseProbe::handle(*book)); }

    QString path;
    // Members are destroyed in reverse order: the binding, then the record set, then the database,
    // so neither of the first two outlives the object it was built on.
    std::unique_ptr<BookDatabase> book;
    std::unique_ptr<RecordSet> records;
    std::unique_ptr<NoteBinding> notes;
};

} // namespace

class tst_NoteBinding final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }

    void showsTheCurrentNote();
    void editThenMoveWritesTheLeftRowOnly();
    void untouchedNoteIsNeverWritten_data();
    void untouchedNoteIsNeverWritten();
    void tenSectionPageWritesOnlyThePendingEdit();
    void noteNeverLandsOnAnotherRow();
    void noteIsCommittedWhenTheRowIsLeft();
    void flushedNoteSurvivesReopening();
    void cachedNoteIsKeptInStep();
    void emptiedNoteIsStoredAsNull();
    void lineBreaksAreStoredAsCrLf();
    void readOnlyBookKeepsTheEdit();
    void changedStoredNoteIsNeverOverwrittenUnseen_data();
    void changedStoredNoteIsNeverOverwrittenUnseen();
    void noQuestionWhereNothingIsAtStake_data();
    void noQuestionWhereNothingIsAtStake();
    void noWriteReachesARowWhoseNoteWasNotRead();
    void bindingLeavesNoHookBehind();
};

void tst_NoteBinding::showsTheCurrentNote()
{
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    QCOMPARE(b.notes->text(), QStringLiteral("note one"));
    QVERIFY(!b.notes->isDirty());
    QCOMPARE(b.notes->boundId(), 1);
    b.records->MoveNext();
    QCOMPARE(b.notes->text(), QString()); // a null note shows as empty text
    QVERIFY(!b.notes->isDirty());
    QCOMPARE(b.notes->boundId(), 2);
    b.records->MoveNext();
    QCOMPARE(b.notes->text(), QStringLiteral("line\r\nbreak"));
}

void tst_NoteBinding::editThenMoveWritesTheLeftRowOnly()
{
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    // Taken as a baseline because the count runs for the life of the connection; the tests compare
    // differences, not totals.
    const int writes = b.writes();
    b.notes->setEditedText(QStringLiteral("changed"));
    QVERIFY(b.notes->isDirty());
    b.records->MoveNext();
    QCOMPARE(b.writes(), writes + 1);
    QVariantList expected = NotesOf(NotedBook());
    expected[0] = QStringLiteral("changed");
    QCOMPARE(ColumnInFile(b.path, QStringLiteral("note")), expected);
    QCOMPARE(b.notes->boundId(), 2);
    QCOMPARE(b.notes->text(), QString());
    QVERIFY(!b.notes->isDirty());
    // Going back shows the text as stored. This move leaves a row that was not edited, so the
    // count stays one above the baseline.
    b.records->MovePrevious();
    QCOMPARE(b.notes->text(), QStringLiteral("changed"));
    QCOMPARE(b.writes(), writes + 1);
}

void tst_NoteBinding::untouchedNoteIsNeverWritten_data()
{
    // After the last edit the text must equal what was read, once line breaks are unified and null
    // is taken as empty. In the undone edit, "note on" differs for a moment and "note one" clears
    // the difference again.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QStringList>("edits"); // texts the box reports, in order

    QTest::newRow("no edit") << qint64(1) << QStringList();
    QTest::newRow("the same text given back") << qint64(1) << QStringList{"note one"};
    QTest::newRow("an edit undone") << qint64(1) << QStringList{"note on", "note one"};
    QTest::newRow("bare line feeds for CR LF") << qint64(3) << QStringList{"line\nbreak"};
    QTest::newRow("empty text for a null note") << qint64(2) << QStringList{"x", ""};
}

void tst_NoteBinding::untouchedNoteIsNeverWritten()
{
    QFETCH(qint64, id);
    QFETCH(QStringList, edits);
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    b.records->FindFirst(QStringLiteral("ID = %1").arg(id));
    // The bytes are compared as well as the change count, after moves forward and back, a failed
    // find, a jump to the end and a flush have each had a chance to write.
    const QByteArray before = ReadFileBytes(b.path);
    const int writes = b.writes();
    for (const QString& text : edits)
        b.notes->setEditedText(text);
    QVERIFY(!b.notes->isDirty());
    b.records->MoveNext();
    b.records->MovePrevious();
    b.records->FindNext(QStringLiteral("body LIKE '*none such*'"));
    b.records->MoveLast();
    QCOMPARE(b.notes->flush(), QString());
    QCOMPARE(b.writes(), writes);
    QCOMPARE(ReadFileBytes(b.path), before);
}

void tst_NoteBinding::tenSectionPageWritesOnlyThePendingEdit()
{
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    ProgramFlags flags;
    const int writes = b.writes();
    // Composing walks the record set over several sections and returns to the first, so the
    // binding's hooks run at each step. A binding that wrote on every move would show up here at
    // once.
    ComposePage(*b.records, 10, flags);
    QCOMPARE(b.writes(), writes); // no edit: nothing written

    b.notes->setEditedText(QStringLiteral("edited on section one"));
    const ComposedPage page = ComposePage(*b.records, 10, flags);
    QVERIFY(page.text.startsWith(QStringLiteral("I. Section 1 text.")));
    QCOMPARE(b.writes(), writes + 1);
    QVariantList expected = NotesOf(NotedBook());
    expected[0] = QStringLiteral("edited on section one");
    QCOMPARE(ColumnInFile(b.path, QStringLiteral("note")), expected);
    // The walk ends back on section one, whose note the box shows.
    QCOMPARE(b.notes->boundId(), 1);
    QCOMPARE(b.notes->text(), QStringLiteral("edited on section one"));
    // The edit was stored during the previous walk and is no longer pending, so composing the same
    // page again adds no write.
    ComposePage(*b.records, 10, flags);
    QCOMPARE(b.writes(), writes + 1);
}

void tst_NoteBinding::noteNeverLandsOnAnotherRow()
{
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    b.notes->setEditedText(QStringLiteral("for one"));
    // The find leaves row 1, so "for one" is stored there before row 5 becomes current and its own
    // note is loaded.
    b.records->FindFirst(QStringLiteral("ID = 5"));
    QCOMPARE(b.notes->text(), QStringLiteral("note five"));

    // A failed find stays on section five: the edit goes there.
    b.notes->setEditedText(QStringLiteral("for five"));
    b.records->FindNext(QStringLiteral("body LIKE '*none such*'"));
    QCOMPARE(b.notes->text(), QStringLiteral("for five"));

    // A new record source: the edit goes to the row being left.
    b.records->MoveNext();
    b.notes->setEditedText(QStringLiteral("for six"));
    // Row 6 is current with an edit pending. The new source starts at ID 9, so an edit written
    // after the switch would land on row 9 instead of row 6.
    b.records->setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE ID > 8"));
    QVERIFY(b.records->Refresh());
    QCOMPARE(b.notes->boundId(), 9);

    // A bookmark back from a walk of its own.
    b.notes->setEditedText(QStringLiteral("for nine"));
    // Taken while the edit is still pending. MoveLast then stores the edit in row 9, and the
    // bookmark must still lead back there.
    const RecordBookmark nine = b.records->Bookmark();
    b.records->MoveLast();
    b.records->setBookmark(nine);

    QVariantList expected = NotesOf(NotedBook());
    expected[0] = QStringLiteral("for one");
    expected[4] = QStringLiteral("for five");
    expected[5] = QStringLiteral("for six");
    expected[8] = QStringLiteral("for nine");
    QCOMPARE(ColumnInFile(b.path, QStringLiteral("note")), expected);
}

void tst_NoteBinding::noteIsCommittedWhenTheRowIsLeft()
{
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    b.notes->setEditedText(QStringLiteral("kept if killed"));
    b.records->MoveNext();
    // Read through another connection while the program still runs.
    QCOMPARE(ColumnInFile(b.path, QStringLiteral("note")).first(),
             QVariant(QStringLiteral("kept if killed")));
    // A value of 1 means that no transaction is open, so the note is already committed and does
    // not wait for a later commit or for closing.
    QCOMPARE(sqlite3_get_autocommit(BookDatabaseProbe::handle(*b.book)), 1);
}

void tst_NoteBinding::flushedNoteSurvivesReopening()
{
    QTemporaryDir dir;
    {
        BoundBook b(dir);
        QVERIFY(b.isOpen());
        // On the last row there is no next row to move to, so flush is what stores the edit before
        // the book is closed at the end of this block.
        b.records->MoveLast();
        b.notes->setEditedText(QStringLiteral("the last word"));
        QCOMPARE(b.notes->flush(), QString());
        QVERIFY(!b.notes->isDirty());
        QCOMPARE(b.notes->lastWriteError(), QString());
    }
    BoundBook again(dir);
    QVERIFY(again.isOpen());
    again.records->MoveLast();
    QCOMPARE(again.notes->text(), QStringLiteral("the last word"));
}

void tst_NoteBinding::cachedNoteIsKeptInStep()
{
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    // Read before the edit on purpose: if the record set went on giving out this earlier value,
    // the checks after the flush would find "note one" again.
    QCOMPARE(b.records->field(QStringLiteral("note")), QVariant(QStringLiteral("note one")));
    b.notes->setEditedText(QStringLiteral("fresh"));
    QCOMPARE(b.notes->flush(), QString());
    QCOMPARE(b.records->field(QStringLiteral("note")), QVariant(QStringLiteral("fresh")));
    // A failed find reloads the box from the record set: the new note stays.
    b.records->FindFirst(QStringLiteral("ID < 0"));
    QCOMPARE(b.notes->text(), QStringLiteral("fresh"));
}

void tst_NoteBinding::emptiedNoteIsStoredAsNull()
{
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    b.notes->setEditedText(QString());
    QVERIFY(b.notes->isDirty());
    QCOMPARE(b.notes->flush(), QString());
    // The expected value is an invalid QVariant, which stands for NULL; an empty string in the
    // column would not do.
    QCOMPARE(ColumnInFile(b.path, QStringLiteral("note")).first(), QVariant());
    QVERIFY(b.records->field(QStringLiteral("note")).isNull());
}

void tst_NoteBinding::lineBreaksAreStoredAsCrLf()
{
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    // Holds a bare LF, a CR LF and a bare CR. Each becomes one CR LF, and the pair already present
    // is not doubled. The box text is unified at once, before anything is written.
    b.notes->setEditedText(QStringLiteral("one\ntwo\r\nthree\rfour"));
    QCOMPARE(b.notes->text(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
    b.records->MoveNext();
    QCOMPARE(ColumnInFile(b.path, QStringLiteral("note")).first(),
             QVariant(QStringLiteral("one\r\ntwo\r\nthree\r\nfour")));
}

void tst_NoteBinding::readOnlyBookKeepsTheEdit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, NotedBook()), QString());
    // Taken before the book is opened, so the comparison further down covers the opening as well
    // as the refused writes.
    const QByteArray before = ReadFileBytes(path);
    BoundBook b(dir, BookOpenMode::ReadOnly);
    QVERIFY(b.isOpen());
    const QString error =
        QStringLiteral("The note could not be saved: the book \"%1\" is read-only.").arg(path);
    QStringList reported;
    // Collects failures met while leaving a row. A direct flush returns its error to the caller
    // instead, so the list is still empty after the flush below.
    b.notes->setWriteFailed([&](const QString& text) { reported.append(text); });

    b.notes->setEditedText(QStringLiteral("cannot stay"));
    QCOMPARE(b.notes->flush(), error);
    QVERIFY(b.notes->isDirty());
    QCOMPARE(b.notes->text(), QStringLiteral("cannot stay"));
    QCOMPARE(b.notes->lastWriteError(), error);
    QCOMPARE(reported, QStringList()); // flush's caller reports it

    // Every way of leaving the row is refused while the note is not saved: the
    // reader stays on the section with the edit, and each try is reported.
    QVERIFY(!b.records->MoveNext());
    QVERIFY(b.records->changeRefused());
    QVERIFY(!b.records->FindFirst(QStringLiteral("ID = 5")));
    QVERIFY(!b.records->FindNext(QStringLiteral("ID < 0"))); // even a failed find
    // Setting the source and refreshing count as one attempt to leave. It is refused like the
    // others, and the record set still has its old source and its 12 records.
    b.records->setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE ID > 8"));
    QVERIFY(!b.records->Refresh());
    QCOMPARE(b.records->recordSource(), QStringLiteral("tblMain"));
    QCOMPARE(b.records->RecordCount(), 12);
    // One report each for MoveNext, FindFirst, FindNext and the change of source.
    QCOMPARE(reported, QStringList({error, error, error, error}));
    QCOMPARE(CurrentId(*b.records), 1);
    // A refused find never searched, so it must not look like a search without a match.
    QVERIFY(!b.records->NoMatch());
    QVERIFY(b.notes->isDirty());
    QCOMPARE(b.notes->boundId(), 1);
    QCOMPARE(b.notes->text(), QStringLiteral("cannot stay"));
    QCOMPARE(ReadFileBytes(path), before);

    // Undoing the edit lets the reader move on.
    b.notes->setEditedText(QStringLiteral("note one"));
    QVERIFY(b.records->MoveNext());
    QCOMPARE(CurrentId(*b.records), 2);
    QCOMPARE(reported.size(), 4);
}

void tst_NoteBinding::changedStoredNoteIsNeverOverwrittenUnseen_data()
{
    QTest::addColumn<int>("choice"); // NoteConflictChoice
    QTest::addColumn<QString>("stored");
    QTest::newRow("keep mine") << int(NoteConflictChoice::KeepMine) << QStringLiteral("mine");
    QTest::newRow("keep the stored note")
        << int(NoteConflictChoice::KeepStored) << QStringLiteral("theirs");
    // Both texts are kept with an empty line between them, that is two CR LF pairs.
    QTest::newRow("keep both, mine first")
        << int(NoteConflictChoice::KeepBoth) << QStringLiteral("mine\r\n\r\ntheirs");
}

void tst_NoteBinding::changedStoredNoteIsNeverOverwrittenUnseen()
{
    QFETCH(int, choice);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    QList<NoteConflict> asked;
    b.notes->setConflictResolver([&](const NoteConflict& conflict) {
        asked.append(conflict);
        return NoteConflictChoice(choice);
    });
    b.notes->setEditedText(QStringLiteral("mine"));
    // Comes after the edit has begun: the binding read "note one", the reader typed "mine", and
    // the file now says "theirs". Three different texts are what makes a question necessary.
    QCOMPARE(WriteRawSql(b.path, QStringLiteral("UPDATE tblMain SET note = 'theirs' WHERE ID = 1")),
             QString());

    // The move succeeds once the resolver has answered. It is asked exactly once, and its answer
    // decides what row 1 holds; the other rows keep their notes.
    QVERIFY(b.records->MoveNext());
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].id, 1);
    QCOMPARE(asked[0].mine, QStringLiteral("mine"));
    QCOMPARE(asked[0].stored, QStringLiteral("theirs"));
    QVariantList expected = NotesOf(NotedBook());
    expected[0] = stored;
    QCOMPARE(ColumnInFile(b.path, QStringLiteral("note")), expected);
    b.records->MovePrevious();
    QCOMPARE(b.notes->text(), stored);
}

void tst_NoteBinding::noQuestionWhereNothingIsAtStake_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QVariant>("stored");
    // The empty-note rule's blank is the program's, not the reader's.
    QTest::newRow("a blank put into an empty note")
        << qint64(2) << QStringLiteral(" ") << QStringLiteral("theirs")
        << QVariant(QStringLiteral("theirs"));
    QTest::newRow("the other writer wrote the same text")
        << qint64(1) << QStringLiteral("same") << QStringLiteral("same")
        << QVariant(QStringLiteral("same"));
    QTest::newRow("an empty text stored, not NULL")
        << qint64(4) << QStringLiteral("mine") << QString() << QVariant(QStringLiteral("mine"));
}

void tst_NoteBinding::noQuestionWhereNothingIsAtStake()
{
    QFETCH(qint64, id);
    QFETCH(QString, edit);
    QFETCH(QString, theirs);
    QFETCH(QVariant, stored);
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    // Done before the search, so that row 4 has an empty string instead of NULL by the time it
    // becomes current. The other data rows do not use row 4.
    QCOMPARE(WriteRawSql(b.path, QStringLiteral("UPDATE tblMain SET note = '' WHERE ID = 4")),
             QString());
    int asked = 0;
    // Answering KeepMine would let a wrongly asked question through without an error, so the
    // counter is what shows that none was asked.
    b.notes->setConflictResolver([&](const NoteConflict&) {
        ++asked;
        return NoteConflictChoice::KeepMine;
    });
    QVERIFY(b.records->FindFirst(QStringLiteral("ID = %1").arg(id)));
    b.notes->setEditedText(edit);
    // An empty value means that no second writer steps in, as in the row with the empty stored
    // text.
    if (!theirs.isEmpty())
        QCOMPARE(
            WriteRawSql(
                b.path,
                QStringLiteral("UPDATE tblMain SET note = '%1' WHERE ID = %2").arg(theirs).arg(id)),
            QString());
    QCOMPARE(b.notes->flush(), QString());
    QCOMPARE(asked, 0);
    QVERIFY(!b.notes->isDirty());
    QCOMPARE(ColumnInFile(b.path, QStringLiteral("note")).at(int(id - 1)), stored);
}

void tst_NoteBinding::noWriteReachesARowWhoseNoteWasNotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veldrona.mdb"));
    QCOMPARE(WriteBook(path, NotedBook()), QString());
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    QStringList failures;
    b.records->setReadFailed([&](const QString& error) { failures.append(error); });
    {
        // Another program holds the book while the reader moves on.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        // While this lock is held, the book's own connection cannot read the next row, so the move
        // has to fail and stay where it is.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(!b.records->MoveNext());
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures[0].contains(QStringLiteral("is in use by another program")),
             qPrintable(failures[0]));
    // Still on section one, its note as read, an edit still going there.
    QCOMPARE(CurrentId(*b.records), 1);
    QCOMPARE(b.notes->boundId(), 1);
    QCOMPARE(b.notes->text(), QStringLiteral("note one"));
    QCOMPARE(b.records->field(QStringLiteral("roman")), QVariant(QStringLiteral("I")));
    // The lock is gone by now. The edit must still belong to row 1, although the failed move had
    // been heading for row 2.
    b.notes->setEditedText(QStringLiteral("for one"));
    QVERIFY(b.records->MoveNext());
    QCOMPARE(ColumnInFile(path, QStringLiteral("note")).first(),
             QVariant(QStringLiteral("for one")));

    // A record set that could not be read binds the box to no row.
    RecordSet other(*b.book);
    NoteBinding unbound(other);
    other.setAfterChange([&] { unbound.reload(); });
    {
        sqlite3* locker = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &locker), SQLITE_OK);
        QCOMPARE(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(!other.Refresh());
        sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(locker);
    }
    // Called directly, so that the result does not depend on whether the failed Refresh ran the
    // hook.
    unbound.reload();
    QVERIFY(!unbound.isBound());
    // With no row bound, the text is dropped: it does not count as an edit, and flush has nothing
    // to write and returns no error.
    unbound.setEditedText(QStringLiteral("goes nowhere"));
    QVERIFY(!unbound.isDirty());
    QCOMPARE(unbound.flush(), QString());
}

void tst_NoteBinding::bindingLeavesNoHookBehind()
{
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    // This hook was set by BoundBook and calls into the binding, so it is cleared by hand. The
    // hook that the binding itself put in place must go when the binding is destroyed in the next
    // step.
    b.records->setAfterChange(nullptr);
    b.notes.reset();
    const int writes = b.writes();
    b.records->MoveNext(); // would call into the destroyed binding
    QCOMPARE(b.writes(), writes);
    // The move also has to succeed: a leftover hook could refuse it as well as crash.
    QCOMPARE(CurrentId(*b.records), 2);
}

QTEST_GUILESS_MAIN(tst_NoteBinding)
#include "tst_notebinding.moc"
