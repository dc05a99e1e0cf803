#pragma once

#include "book/notes/BackupChecks.h"
#include "book/notes/BackupFiles.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace orisande {

class BookDatabase;
class SqliteBackup;

using BackupClock = std::function<QDateTime()>;

// The backups of the open book (BackupFiles.h).
//
// The program changes nothing in the book but the notes, so the bodies are
// copied once: start() checks the book's bodies against the newest verified
// full copy (on a connection of its own, a few rows at a time) and, when
// there is none or they differ, makes a new copy on the book's own
// connection a few pages at a time between the reader's actions, then checks
// the copy with quick_check before it takes its name. A copy that fails its
// check means a damaged book: it is thrown away, the healthy backups stay,
// and the reader is told once which backup to restore.
//
// Before the first note write of each day, the notes are taken (from the
// book's rows held in memory) and written to the day's snapshot, a small
// file, on a thread of its own, unless a healthy one is there already. A
// snapshot that fails never stops the note: the failure is reported once
// per run and the snapshot tried again before the next write.
class BookBackups final : public QObject
{
    Q_OBJECT

public:
    enum class FullCopyState
    {
        Idle,         // start() has not run
        CheckingBook, // the book's bodies are read for their checksum
        Copying,      // the copy is made in steps
        CheckingCopy, // the copy is checked
        Done,         // a verified copy of the book's bodies is there
        Damaged,      // the book is damaged: it is not backed up
        Failed        // no copy this run (the folder, the disk, another program)
    };

    BookBackups(BookDatabase& book, QString folder,
                BackupClock clock = &QDateTime::currentDateTime);
    ~BookBackups() override;
    Q_DISABLE_COPY_MOVE(BookBackups)

    // Begins the care of the full copy, in steps on this thread's event loop.
    void start();
    // Takes the day's notes for its snapshot, at the day's first note write.
    void beforeNoteWrite();
    // Whether a snapshot is still being written.
    bool snapshotPending() const { return m_snapshotWriter.valid(); }
    // One-time messages: a damaged book, a copy or snapshot that failed.
    void setReport(std::function<void(const QString&)> report) { m_report = std::move(report); }
    // Pages of the book copied at each step.
    void setPagesPerStep(int pages) { m_pagesPerStep = pages; }

    FullCopyState fullCopyState() const { return m_state; }
    const QString& folder() const { return m_folder; }

Q_SIGNALS:
    // The full copy's care is over for this run (Done, Damaged or Failed).
    void settled();

private:
    void step();
    void snapshotWritten();
    void checkBookDone();
    void copyStep();
    void checkCopyDone();
    void startCopying();
    void keepCopy(const BookFileCheck& check);
    void settle(FullCopyState state, const QString& message = {});
    void runOnWorker(std::function<BookFileCheck()> work);
    bool workerReady() const;
    QString partPath() const;
    QString damagedMessage(const QString& words) const;

    BookDatabase& m_book;
    QString m_folder;
    BackupClock m_clock;
    std::function<void(const QString&)> m_report;
    FullCopyState m_state = FullCopyState::Idle;
    QByteArray m_bodies; // of the newest verified copy, or of the book as checked
    QDate m_snapshotDone;
    bool m_snapshotReported = false;
    int m_pagesPerStep = 64;
    QTimer m_timer;
    std::unique_ptr<SqliteBackup> m_copy;
    std::atomic<bool> m_cancel{false};
    std::future<BookFileCheck> m_worker;
    QTimer m_snapshotTimer;
    // The snapshot's writing begins once the note's own write is over, so
    // that the two never wait for each other's flush to the disk.
    std::packaged_task<QString()> m_snapshotTask;
    std::thread m_snapshotThread;
    std::future<QString> m_snapshotWriter;
};

} // namespace orisande
