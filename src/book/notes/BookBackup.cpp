/*
 * Keeps a verified full copy of the open book and a daily snapshot of its notes while the book
 * stays in use. The full copy is a state machine: start() sets the first state, and m_timer calls
 * step(), which runs the handler for m_state until settle() stops the timer. Checksums and checks
 * run on a worker the timer polls; the pages are copied on the caller's thread, a few at a time.
 * Snapshots run apart from this, through beforeNoteWrite(), m_snapshotTimer and their own thread.
 * Both sides share m_bodies, the checksum that ties a snapshot to its full copy.
 */
#include "book/notes/BookBackup.h"

#include "book/file/BookDatabase.h"
#include "book/notes/BackupRecords.h"
#include "book/notes/PrivateFiles.h"
#include "book/sqlite/SqliteBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orisande {
namespace {

// An unfinished copy has this ending until keepCopy renames it, so removeLeftovers can delete
// whatever still carries it.
const QString PartSuffix = QStringLiteral(".part");
// While a check runs on its thread, or another program holds the book.
constexpr int WaitMs = 20;
constexpr int BusyWaitMs = 500;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What a run cut short left: copies never finished, records without a copy.
void removeLeftovers(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("Veldrona-*") + PartSuffix}, QDir::Files))
        QFile::remove(dir.filePath(name));
    for (const QString& name :
         dir.entryList({QStringLiteral("Veldrona-full-*.mdb.sum")}, QDir::Files)) {
        // Without its last four characters, ".sum", the record's name is that of its copy.
        // keepCopy writes the record first, so a run that ends between the two steps leaves a
        // record alone.
        if (!QFile::exists(dir.filePath(name.chopped(4))))
            QFile::remove(dir.filePath(name));
    }
}

// Drops the entries of other kinds and keeps the order; start() compares the book with the first
// one left.
QVector<BackupFile> verifiedCopies(const QString& folder)
{
    QVector<BackupFile> copies = HealthyFullCopies(folder);
    copies.removeIf([](const BackupFile& copy) { return copy.kind != BackupKind::FullCopy; });
    return copies;
}

// When the name for this time is taken, a number goes in before ".mdb": "x.mdb" becomes "x-2.mdb",
// then "x-3.mdb".
QString freeName(const QString& folder, const QDateTime& made)
{
    const QString name = FullCopyFileName(made);
    QString path = QDir(folder).filePath(name);
    for (int n = 2; QFile::exists(path); ++n)
        path = QDir(folder).filePath(name.chopped(4) + QStringLiteral("-%1.mdb").arg(n));
    return path;
}

// Writes the day's snapshot of these notes, unless a healthy one is there.
QString WriteDaysSnapshot(const QString& folder, const QDateTime& now, const QByteArray& bodies,
                          const NotedRowList& notes)
{
    const QString path = QDir(folder).filePath(NotesSnapshotFileName(now.date()));
    // m_snapshotDone lives only in memory, so a second run on the same day comes here again. By
    // then the notes may have changed, and writing them would lose the state from before the day's
    // first write.
    if (QFile::exists(path)) {
        if (ReadNotesSnapshot(path))
            return {};
        // Damaged: set aside, never trusted, never in the way.
        QFile::remove(path + QStringLiteral(".damaged"));
        // QFile::rename refuses a name in use, so an older ".damaged" file had to go first;
        // otherwise this one would keep the day's name.
        QFile::rename(path, path + QStringLiteral(".damaged"));
    }
    QString error = MakePrivateFolder(folder);
    if (error.isEmpty())
        error = WritePrivateFile(path, EncodeNotesSnapshot({now, bodies, notes}));
    // Only after the new file is written, so that a failed write costs no older backup.
    if (error.isEmpty())
        RotateBackups(folder, now, path);
    return error;
}

} // namespace

// Only connects the timers; nothing runs before start() or beforeNoteWrite().
BookBackups::BookBackups(BookDatabase& book, QString folder, BackupClock clock)
    : m_book(book), m_folder(std::move(folder)), m_clock(std::move(clock))
{
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &BookBackups::step);
    connect(&m_snapshotTimer, &QTimer::timeout, this, &BookBackups::snapshotWritten);
}

BookBackups::~BookBackups()
{
    // The worker reads this flag through this object, so setting it shortens a running check, and
    // the wait below keeps the object alive until the check has returned.
    m_cancel = true;
    // A snapshot begun is finished.
    if (m_snapshotTask.valid())
        m_snapshotTask();
    // A task handed to its thread is no longer valid in m_snapshotTask, so a pending snapshot is
    // either run here or joined, never both. Destroying a std::thread that is still joinable would
    // end the program.
    if (m_snapshotThread.joinable())
        m_snapshotThread.join();
    if (m_worker.valid())
        m_worker.wait();
    // The copy writes to the part file, so it is ended before that file is removed.
    m_copy.reset();
    if (m_state == FullCopyState::Copying || m_state == FullCopyState::CheckingCopy)
        QFile::remove(partPath());
}

// Works once per object, as no path leads back to Idle.
void BookBackups::start()
{
    if (m_state != FullCopyState::Idle)
        return;
    if (m_book.isReadOnly()) {
        settle(FullCopyState::Done); // nothing of it can change
        return;
    }
    if (const QString error = MakePrivateFolder(m_folder); !error.isEmpty()) {
        settle(FullCopyState::Failed,
               QStringLiteral("The backup of your book could not be made: %1.").arg(error));
        return;
    }
    removeLeftovers(m_folder);
    // The day's first note write then finds the notes for its snapshot in memory.
    m_book.notedRows();
    const QVector<BackupFile> copies = verifiedCopies(m_folder);
    // A copy without a known checksum cannot be compared with the book, so it counts as none.
    if (copies.isEmpty() || copies.constFirst().bodies.isEmpty()) {
        startCopying();
        return;
    }
    // Set before the check has ended, so that a snapshot taken meanwhile already names the copy it
    // belongs to.
    m_bodies = copies.constFirst().bodies;
    m_state = FullCopyState::CheckingBook;
    const QString path = m_book.path();
    runOnWorker([path, this] { return ChecksumOfBodies(path, m_cancel); });
}

void BookBackups::beforeNoteWrite()
{
    const QDateTime now = m_clock();
    const QDate today = now.date();
    // The last test matters around midnight: while yesterday's snapshot is still being written,
    // today's is left to a later note write.
    if (today == m_snapshotDone || m_state == FullCopyState::Damaged || m_snapshotWriter.valid())
        return;
    const NotedRowsResult rows = m_book.notedRows();
    if (!rows.rows)
        return; // the note's own write meets the same and says so; tried again before the next
    m_snapshotDone = today; // given back if the snapshot fails
    // Everything the task needs is captured by value, so its thread touches no member of this
    // object.
    m_snapshotTask = std::packaged_task<QString()>(
        [folder = m_folder, now, bodies = m_bodies, notes = rows.rows] {
            return WriteDaysSnapshot(folder, now, bodies, *notes);
        });
    m_snapshotWriter = m_snapshotTask.get_future();
    // An interval of zero fires once control is back in the event loop, not inside this call.
    m_snapshotTimer.start(0);
}

// The first timeout moves the task to its thread; the later ones, every WaitMs, only ask whether
// it has finished.
void BookBackups::snapshotWritten()
{
    if (m_snapshotTask.valid()) {
        m_snapshotThread = std::thread(std::move(m_snapshotTask));
        m_snapshotTimer.setInterval(WaitMs);
        return;
    }
    if (!m_snapshotWriter.valid() ||
        m_snapshotWriter.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    m_snapshotTimer.stop();
    // The thread must be joined before the next snapshot is assigned to m_snapshotThread. get()
    // then empties the future, which ends snapshotPending() and lets beforeNoteWrite() act again.
    m_snapshotThread.join();
    const QString error = m_snapshotWriter.get();
    if (error.isEmpty())
        return;
    // With the day cleared, the next note write tries again.
    m_snapshotDone = {};
    if (m_snapshotReported || !m_report)
        return;
    m_snapshotReported = true;
    m_report(QStringLiteral("Today's backup of your notes could not be made in \"%1\": %2.")
                 .arg(shown(m_folder), error));
}

void BookBackups::step()
{
    switch (m_state) {
    case FullCopyState::CheckingBook:
        checkBookDone();
        break;
    case FullCopyState::Copying:
        copyStep();
        break;
    case FullCopyState::CheckingCopy:
        checkCopyDone();
        break;
    default:
        m_timer.stop();
        break;
    }
}

void BookBackups::checkBookDone()
{
    if (!workerReady())
        return;
    // get() empties the future, so workerReady() stays false until runOnWorker is called again.
    const BookFileCheck check = m_worker.get();
    if (check.damage)
        settle(FullCopyState::Damaged, damagedMessage(*check.damage));
    else if (check.bodies.isEmpty())
        settle(FullCopyState::Failed); // in use or gone: the next run looks again
    else if (check.bodies == m_bodies)
        settle(FullCopyState::Done);
    else
        startCopying(); // changed by another program: the old copy stays beside the new
}

void BookBackups::startCopying()
{
    QFile::remove(partPath());
    // The copy's bytes go to the disk on the check's thread, not in a step.
    m_copy = m_book.startCopyTo(partPath(), SqliteBackup::Flush::LeftToTheCaller);
    m_state = FullCopyState::Copying;
    // start() comes here with the timer stopped, checkBookDone() with it at WaitMs; either way one
    // copying step now runs at each turn of the event loop.
    m_timer.start(0);
}

void BookBackups::copyStep()
{
    switch (m_book.copyStep(*m_copy, m_pagesPerStep)) {
    case SqliteBackup::Step::More:
        // Also ends the longer wait a Busy step has set.
        m_timer.setInterval(0);
        return;
    case SqliteBackup::Step::Busy:
        m_timer.setInterval(BusyWaitMs);
        return;
    case SqliteBackup::Step::Failed: {
        const QString error = m_copy->error();
        m_copy.reset();
        QFile::remove(partPath());
        settle(FullCopyState::Failed,
               QStringLiteral("The backup of your book could not be made in \"%1\": %2.")
                   .arg(shown(m_folder), error));
        return;
    }
    case SqliteBackup::Step::Done:
        break;
    }
    // Ended here so that the worker does not open the part file while the copy still holds it.
    m_copy.reset();
    MakePrivateFile(partPath());
    m_state = FullCopyState::CheckingCopy;
    const QString part = partPath();
    // A failed flush returns neither damage nor a checksum, only an error, so checkCopyDone
    // settles on Failed and does not call the book damaged.
    runOnWorker([part, this] {
        if (!SyncFile(part))
            return BookFileCheck{
                {}, {}, QStringLiteral("the copy could not be written to the disk")};
        return CheckBookCopy(part, m_cancel);
    });
}

void BookBackups::checkCopyDone()
{
    if (!workerReady())
        return;
    const BookFileCheck check = m_worker.get();
    if (check.damage) {
        QFile::remove(partPath());
        settle(FullCopyState::Damaged, damagedMessage(*check.damage));
    } else if (check.bodies.isEmpty()) {
        QFile::remove(partPath());
        settle(
            FullCopyState::Failed,
            QStringLiteral("The backup of your book could not be checked: %1.").arg(check.error));
    } else {
        keepCopy(check);
    }
}

// The checked copy takes its name once its record is written beside it.
void BookBackups::keepCopy(const BookFileCheck& check)
{
    const QDateTime made = m_clock();
    const QString target = freeName(m_folder, made);
    const FullCopyRecord record{made, check.bodies, QFileInfo(partPath()).size()};
    QString error = WritePrivateFile(FullCopyRecordPath(target), EncodeFullCopyRecord(record));
    // In this order a run cut short leaves at worst a record without a copy, which the next
    // start() removes, and not a copy without its record.
    if (error.isEmpty() && !QFile::rename(partPath(), target)) {
        error = QStringLiteral("the copy cannot be named \"%1\"").arg(shown(target));
        QFile::remove(FullCopyRecordPath(target));
    }
    if (!error.isEmpty()) {
        QFile::remove(partPath());
        settle(FullCopyState::Failed,
               QStringLiteral("The backup of your book could not be made in \"%1\": %2.")
                   .arg(shown(m_folder), error));
        return;
    }
    SyncFolder(m_folder);
    // Snapshots taken from now on name the new copy.
    m_bodies = check.bodies;
    RotateBackups(m_folder, made, target);
    settle(FullCopyState::Done);
}

// The state is set before the report and the signal, so whoever they call sees the final one.
void BookBackups::settle(FullCopyState state, const QString& message)
{
    m_timer.stop();
    m_state = state;
    if (!message.isEmpty() && m_report)
        m_report(message);
    Q_EMIT settled();
}

void BookBackups::runOnWorker(std::function<BookFileCheck()> work)
{
    // Without the async policy the work might be deferred, and workerReady() would never see it
    // ready. Assigning over an unfinished future would block this thread, so earlier work must
    // have been fetched first.
    m_worker = std::async(std::launch::async, std::move(work));
    m_timer.start(WaitMs);
}

bool BookBackups::workerReady() const
{
    return m_worker.valid() &&
           m_worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

QString BookBackups::partPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("Veldrona-full") + PartSuffix);
}

QString BookBackups::damagedMessage(const QString& words) const
{
    QString text =
        QStringLiteral("The book \"%1\" is damaged: %2").arg(shown(m_book.path()), words);
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text +
           QStringLiteral(" It is not backed up, so that your healthy backups stay as "
                          "they are.\r\n\r\n") +
           NewestHealthyBackupAdvice(m_folder);
}

} // namespace orisande
