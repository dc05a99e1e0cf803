#include "BookFixtures.h"
#include "RecordSetProbe.h"
#include "book/NoteBinding.h"
#include "book/PageComposition.h"
#include "book/RecordSet.h"
#include "common/ProgramFlags.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <sqlite3.h>

using namespace orisande;
using namespace orisande::test;

namespace {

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
        if (!QFile::exists(path) && !WriteBook(path, NotedBook()).isEmpty())
            return;
        book = BookDatabase::open(path, mode).database;
        if (!book)
            return;
        records = std::make_unique<RecordSet>(*book);
        notes = std::make_unique<NoteBinding>(*records);
        records->setAfterChange([this] { notes->reload(); });
        records->Refresh();
    }
    bool isOpen() const { return records && records->hasCurrentRecord(); }
    int writes() const { return sqlite3_total_changes(book->handle()); }

    QString path;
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
    void cleanup() { ResetProgramFlags(); }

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
    b.records->MovePrevious();
    QCOMPARE(b.notes->text(), QStringLiteral("changed"));
    QCOMPARE(b.writes(), writes + 1);
}

void tst_NoteBinding::untouchedNoteIsNeverWritten_data()
{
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
    const int writes = b.writes();
    ComposePage(*b.records, 10);
    QCOMPARE(b.writes(), writes); // no edit: nothing written

    b.notes->setEditedText(QStringLiteral("edited on section one"));
    const ComposedPage page = ComposePage(*b.records, 10);
    QVERIFY(page.text.startsWith(QStringLiteral("I. Section 1 text.")));
    QCOMPARE(b.writes(), writes + 1);
    QVariantList expected = NotesOf(NotedBook());
    expected[0] = QStringLiteral("edited on section one");
    QCOMPARE(ColumnInFile(b.path, QStringLiteral("note")), expected);
    // The walk ends back on section one, whose note the box shows.
    QCOMPARE(b.notes->boundId(), 1);
    QCOMPARE(b.notes->text(), QStringLiteral("edited on section one"));
    ComposePage(*b.records, 10);
    QCOMPARE(b.writes(), writes + 1);
}

void tst_NoteBinding::noteNeverLandsOnAnotherRow()
{
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    b.notes->setEditedText(QStringLiteral("for one"));
    b.records->FindFirst(QStringLiteral("ID = 5"));
    QCOMPARE(b.notes->text(), QStringLiteral("note five"));

    // A failed find stays on section five: the edit goes there.
    b.notes->setEditedText(QStringLiteral("for five"));
    b.records->FindNext(QStringLiteral("body LIKE '*none such*'"));
    QCOMPARE(b.notes->text(), QStringLiteral("for five"));

    // A new record source: the edit goes to the row being left.
    b.records->MoveNext();
    b.notes->setEditedText(QStringLiteral("for six"));
    b.records->setRecordSource(QStringLiteral("SELECT * FROM tblMain WHERE ID > 8"));
    QVERIFY(b.records->Refresh());
    QCOMPARE(b.notes->boundId(), 9);

    // A bookmark back from a walk of its own.
    b.notes->setEditedText(QStringLiteral("for nine"));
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
    QCOMPARE(sqlite3_get_autocommit(b.book->handle()), 1);
}

void tst_NoteBinding::flushedNoteSurvivesReopening()
{
    QTemporaryDir dir;
    {
        BoundBook b(dir);
        QVERIFY(b.isOpen());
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
    QCOMPARE(ColumnInFile(b.path, QStringLiteral("note")).first(), QVariant());
    QVERIFY(b.records->field(QStringLiteral("note")).isNull());
}

void tst_NoteBinding::lineBreaksAreStoredAsCrLf()
{
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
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
    const QByteArray before = ReadFileBytes(path);
    BoundBook b(dir, BookOpenMode::ReadOnly);
    QVERIFY(b.isOpen());
    const QString error =
        QStringLiteral("The note could not be saved: the book \"%1\" is read-only.").arg(path);
    QStringList reported;
    b.notes->setWriteFailed([&](const QString& text) { reported.append(text); });

    b.notes->setEditedText(QStringLiteral("cannot stay"));
    QCOMPARE(b.notes->flush(), error);
    QVERIFY(b.notes->isDirty());
    QCOMPARE(b.notes->text(), QStringLiteral("cannot stay"));
    QCOMPARE(b.notes->lastWriteError(), error);
    QCOMPARE(reported, QStringList()); // flush's caller reports it

    // A move reports it once; while the edit stays pending (no reload, as in a
    // walk of the record set), later moves do not try again.
    b.records->setAfterChange(nullptr);
    b.records->MoveNext();
    b.records->MoveNext();
    QCOMPARE(reported, QStringList({error}));
    QVERIFY(b.notes->isDirty());
    QCOMPARE(b.notes->boundId(), 1);
    QCOMPARE(ReadFileBytes(path), before);
}

void tst_NoteBinding::bindingLeavesNoHookBehind()
{
    QTemporaryDir dir;
    BoundBook b(dir);
    QVERIFY(b.isOpen());
    b.records->setAfterChange(nullptr);
    b.notes.reset();
    const int writes = b.writes();
    b.records->MoveNext(); // would call into the destroyed binding
    QCOMPARE(b.writes(), writes);
    QCOMPARE(CurrentId(*b.records), 2);
}

QTEST_GUILESS_MAIN(tst_NoteBinding)
#include "tst_notebinding.moc"
