// Notes that an earlier run could only keep in files of unsaved notes are
// offered back at the start: a message says how many, and a window lists
// them (section, time, first line), where each is put back into its
// section's note (after the stored one when that is another), kept for later
// or discarded, with the reader's keys.
#include "book/notes/BookBackup.h"
#include "book/notes/UnsavedNotes.h"
#include "common/ui/TextBox.h"
#include "support/FileContents.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"
#include "support/StoredNote.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace orisande;
using namespace orisande::test;

namespace {

struct KeptFile
{
    bool temporary; // in the temporary folder, else in the data folder's
    QString name;
    QByteArray note;
};

} // namespace

class KeptNotesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void cleanup() { m_fixture.tearDown(); }

    void keptNotesAreOfferedBack();
    void nothingKeptNothingOffered();
    void offeredOnceTheFirstPageIsPainted();
    void theWindowsControlsAreNamedInTabOrder();

private:
    QWidget* startWith(const QVector<KeptFile>& files);
    QString pathOf(const KeptFile& file) const;
    QStringList rowsShown(QTreeWidget* list) const;

    MainWindowFixture m_fixture;
};

QString KeptNotesTest::pathOf(const KeptFile& file) const
{
    const QString folder = file.temporary ? TemporaryUnsavedNotesFolder()
                                          : UnsavedNotesFolder(m_fixture.folders().userDataFolder);
    return QDir(folder).filePath(file.name);
}

QWidget* KeptNotesTest::startWith(const QVector<KeptFile>& files)
{
    QVector<BookRow> rows = MainWindowFixture::SimpleRows(6);
    rows[1].note = QStringLiteral("stored two");
    rows[4].note = QStringLiteral("same");
    m_fixture.prepare(rows);
    for (const KeptFile& file : files) {
        QDir().mkpath(QFileInfo(pathOf(file)).absolutePath());
        if (!WriteFileBytes(pathOf(file), file.note))
            return nullptr;
    }
    if (!m_fixture.show())
        return nullptr;
    auto* window = OpenWindow(QStringLiteral("frmUnsavedNotes"));
    if (window) {
        window->activateWindow();
        WaitForActiveWindow(window);
    }
    return window;
}

QStringList KeptNotesTest::rowsShown(QTreeWidget* list) const
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
    }
    return rows;
}

void KeptNotesTest::keptNotesAreOfferedBack()
{
    const QVector<KeptFile> files = {
        {false, QStringLiteral("1-2026-12-31-101500.txt"), "back to one\r\nmore of it"},
        {false, QStringLiteral("2-2026-12-31-101600.txt"), "second thoughts"},
        {true, QStringLiteral("3-2026-12-31-101700.txt"), "for later"},
        {false, QStringLiteral("4-2026-12-31-101800.txt"), "to discard"},
        {false, QStringLiteral("5-2026-12-31-101900.txt"), "same"},
    };
    QWidget* window = startWith(files);
    QVERIFY(window);
    const auto& messages = m_fixture.dialogs().messages;
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.startsWith(QStringLiteral("5 notes could not be saved in the book "
                                                        "in an earlier run and were kept in "
                                                        "files.")),
             qPrintable(messages[0].text));
    auto* list = window->findChild<QTreeWidget*>(QStringLiteral("lstUnsavedNotes"));
    QVERIFY(list);
    QCOMPARE(rowsShown(list),
             QStringList({"I|2026-12-31 10:15:00|back to one",
                          "II|2026-12-31 10:16:00|second "
                          "thoughts",
                          "III|2026-12-31 10:17:00|for later", "IV|2026-12-31 10:18:00|to discard",
                          "V|2026-12-31 10:19:00|same"}));
    QTRY_COMPARE(QApplication::activeWindow(), window);
    QCOMPARE(focusName(), QStringLiteral("lstUnsavedNotes"));

    // Put back into an empty note: written as any note, shown in the box.
    // An access key clicks its button a moment later, as the button shows it pressed.
    auto* list0 = list;
    const auto pressFor = [list0](int key, int rowsLeft) {
        press(key, Qt::AltModifier);
        QTRY_COMPARE(list0->topLevelItemCount(), rowsLeft);
    };
    pressFor(Qt::Key_P, 4);
    const QString book = m_fixture.bookPath();
    QCOMPARE(StoredNote(book, 1), QVariant(QStringLiteral("back to one\r\nmore of it")));
    QVERIFY(!QFile::exists(pathOf(files[0])));
    QCOMPARE(test::txtNote(m_fixture.window())->text(),
             QStringLiteral("back to one\r\nmore of it"));

    // Put back where another note is stored: after it.
    pressFor(Qt::Key_P, 3);
    QCOMPARE(StoredNote(book, 2), QVariant(QStringLiteral("stored two\r\n\r\nsecond thoughts")));
    // Kept for later: the file stays.
    pressFor(Qt::Key_K, 2);
    QCOMPARE(ReadFileBytes(pathOf(files[2])), QByteArray("for later"));
    QCOMPARE(StoredNote(book, 3), QVariant(QString()));
    // Discarded, once the reader says yes.
    m_fixture.dialogs().messageAnswers.enqueue(MessageAnswer::No);
    press(Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(messages.size(), 2);
    QVERIFY(QFile::exists(pathOf(files[3])));
    pressFor(Qt::Key_D, 1);
    QVERIFY(!QFile::exists(pathOf(files[3])));
    QCOMPARE(StoredNote(book, 4), QVariant(QString()));
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages[2].buttons, MessageButtons::YesNo);
    // The same note as the stored one is not doubled.
    QCOMPARE(rowsShown(list), QStringList({"V|2026-12-31 10:19:00|same"}));
    press(Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(!QFile::exists(pathOf(files[4])));
    QCOMPARE(StoredNote(book, 5), QVariant(QStringLiteral("same")));
    // No note left: the window goes.
    QTRY_VERIFY(!OpenWindow(QStringLiteral("frmUnsavedNotes")));

    // The next start offers what was kept for later.
    m_fixture.tearDown();
    const qsizetype before = messages.size();
    QVERIFY(m_fixture.show());
    QCOMPARE(messages.size(), before + 1);
    QVERIFY2(messages.last().text.startsWith(
                 QStringLiteral("1 note could not be saved in the book in an earlier run and "
                                "was kept in a file.")),
             qPrintable(messages.last().text));
    QTRY_VERIFY(OpenWindow(QStringLiteral("frmUnsavedNotes")));
}

void KeptNotesTest::nothingKeptNothingOffered()
{
    // A file cut short (.part) or of another name is no kept note.
    const QVector<KeptFile> files = {
        {false, QStringLiteral("1-2026-12-31-101500.txt.part"), "cut"},
        {false, QStringLiteral("notes.txt"), "other"},
    };
    QVERIFY(!startWith(files));
    QVERIFY(m_fixture.window());
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
}

void KeptNotesTest::theWindowsControlsAreNamedInTabOrder()
{
    QWidget* window = startWith({{false, QStringLiteral("1-2026-12-31-101500.txt"), "a"}});
    QVERIFY(window);
    QTRY_COMPARE(QApplication::activeWindow(), window);
    const QStringList order = {"lstUnsavedNotes", "cmdPutBack", "cmdKeep", "cmdDiscard",
                               "cmdClose"};
    QCOMPARE(focusName(), order[0]);
    for (int i = 1; i <= order.size(); ++i) {
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), order[i % order.size()]);
    }
    for (const QString& name : order) {
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(name));
    }
    // Close keeps the note for the next start.
    press(Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!OpenWindow(QStringLiteral("frmUnsavedNotes")));
    QCOMPARE(ReadFileBytes(pathOf({false, QStringLiteral("1-2026-12-31-101500.txt"), {}})),
             QByteArray("a"));
}

// The start shows the first page before it looks for kept notes and starts
// the backups; both still come, right after that page is painted.
void KeptNotesTest::offeredOnceTheFirstPageIsPainted()
{
    m_fixture.prepare(MainWindowFixture::SimpleRows(3));
    const KeptFile file{false, QStringLiteral("2-2026-12-31-101600.txt"), "kept"};
    QDir().mkpath(QFileInfo(pathOf(file)).absolutePath());
    QVERIFY(WriteFileBytes(pathOf(file), file.note));
    auto* window = new frmMain(m_fixture.settings(), m_fixture.store(), m_fixture.dialogs(),
                               m_fixture.folders());
    QVERIFY(window->Load());

    struct PaintWatch final : QObject
    {
        bool painted = false;
        bool offeredBeforePaint = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                offeredBeforePaint = OpenWindow(QStringLiteral("frmUnsavedNotes")) != nullptr;
            }
            return false;
        }
    } watch;
    txtMain(window)->viewport()->installEventFilter(&watch);
    window->Start();
    QVERIFY(!OpenWindow(QStringLiteral("frmUnsavedNotes")));
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
    QCOMPARE(window->backups()->fullCopyState(), BookBackups::FullCopyState::Idle);

    QTRY_VERIFY(OpenWindow(QStringLiteral("frmUnsavedNotes")));
    QVERIFY(watch.painted);
    QVERIFY(!watch.offeredBeforePaint);
    QVERIFY(window->isPastFirstPage());
    QCOMPARE(m_fixture.dialogs().messages.size(), 1);
    QVERIFY(window->backups()->fullCopyState() != BookBackups::FullCopyState::Idle);
    txtMain(window)->viewport()->removeEventFilter(&watch);
    window->close();
    delete window;
}

QTEST_MAIN(KeptNotesTest)
#include "tst_keptnotes.moc"
