// The backups on the sample book (1x), a generated book a hundred times
// larger (100x, 16,500 sections) and one a thousand times larger (1000x,
// 165,000 sections), one section in 33 with a note:
//
// - a note write, any but the day's first (the floor: the same write with no
//   backup at all), and the day's first note write, which writes the day's
//   notes snapshot;
// - the full copy, made in steps on the book's own connection: the longest
//   and the median wait of the event loop while it runs (a 0 ms timer of
//   the bench's own stands for the reader's next key press), and the whole
//   time until the copy is checked and named;
// - what the day's first note write cost before, when it copied the whole
//   book at once.
//
//     bench_backups [scales]      (default "1 100 1000")

#include "book/file/BookDatabase.h"
#include "book/file/BookWriter.h"
#include "book/notes/BookBackup.h"
#include "book/reference/SampleBook.h"
#include "book/sqlite/SqliteStatement.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

using namespace orisande;

namespace {

constexpr int SampleSections = 165;
constexpr int NoteEvery = 33;

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// The median in milliseconds of at least five runs, more while they take under 200 ms.
// Between two timed note writes the disk is given the time a reader gives
// it between two notes (a second at least; here a twentieth of one), so
// that no write waits for the flush of the one before.
void pause()
{
    QThread::msleep(50);
}

double medianMs(const std::function<void()>& run, const std::function<void()>& after = pause)
{
    run(); // warm
    after();
    std::vector<double> times;
    double total = 0;
    while (times.size() < 5 || (total < 200 && times.size() < 101)) {
        after();
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        total += times.back();
    }
    return median(times);
}

// The note of this section as the book holds it now (null for none).
QVariant storedNote(const BookDatabase& book, qint64 id)
{
    SqliteStatement read = book.statement(QStringLiteral("SELECT note FROM tblMain WHERE ID = ?1"));
    read.bind(1, id);
    return read.step() == SQLITE_ROW ? read.value(0) : QVariant();
}

// The sample book, or the 100x book, or the 100x book repeated ten times
// (written by SQLite itself, so the bench never holds 468 MB of text).
QString writeBook(const QString& path, int scale)
{
    QVector<BookRow> rows =
        scale == 1 ? SampleBookRows() : GeneratedBookRows(SampleSections * std::min(scale, 100));
    for (BookRow& row : rows)
        row.note =
            row.id % NoteEvery == 0
                ? QVariant(QStringLiteral("A note of the reader's on section %1.").arg(row.id))
                : QVariant();
    if (const QString error = WriteBook(path, rows); !error.isEmpty())
        return error;
    if (scale <= 100)
        return {};
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const int sections = int(rows.size());
    for (int copy = 1; copy < scale / 100; ++copy) {
        const QString sql = QStringLiteral("INSERT INTO tblMain (ID, page, roman, body, note) "
                                           "SELECT ID + %1, page, roman, body, note FROM tblMain "
                                           "WHERE ID <= %2")
                                .arg(copy * sections)
                                .arg(sections);
        if (SqliteExecute(db, sql) != SQLITE_OK) {
            const QString error = SqliteErrorText(db);
            sqlite3_close(db);
            return error;
        }
    }
    sqlite3_close(db);
    return {};
}

struct FullCopyFigures
{
    double longestWaitMs = 0, medianWaitMs = 0, wholeMs = 0;
};

FullCopyFigures makeFullCopy(BookDatabase& book, const QString& folder, const BackupClock& clock)
{
    BookBackups backups(book, folder, clock);
    std::vector<double> waits;
    QElapsedTimer sinceLast;
    QTimer reader; // the reader's next key press: how long does it wait?
    QObject::connect(&reader, &QTimer::timeout, [&] {
        waits.push_back(double(sinceLast.nsecsElapsed()) / 1e6);
        sinceLast.restart();
    });
    QElapsedTimer whole;
    whole.start();
    bool settled = false;
    QObject::connect(&backups, &BookBackups::settled, [&] { settled = true; });
    sinceLast.start();
    reader.start(0);
    backups.start();
    while (!settled)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    FullCopyFigures figures;
    figures.wholeMs = double(whole.nsecsElapsed()) / 1e6;
    if (backups.fullCopyState() != BookBackups::FullCopyState::Done)
        std::printf("  the full copy did not succeed\n");
    if (!waits.empty()) {
        figures.longestWaitMs = *std::max_element(waits.begin(), waits.end());
        figures.medianWaitMs = median(waits);
    }
    return figures;
}

void benchScale(const QString& root, int scale)
{
    const QString folder = root + QStringLiteral("/x%1").arg(scale);
    const QString path = folder + QStringLiteral("/Veldrona.mdb");
    QDir().mkpath(folder);
    if (const QString error = writeBook(path, scale); !error.isEmpty()) {
        std::printf("cannot write the %dx book: %s\n", scale, qPrintable(error));
        return;
    }
    auto book = BookDatabase::open(path).database;
    if (!book) {
        std::printf("cannot open the %dx book\n", scale);
        return;
    }
    const QString backupsFolder = folder + QStringLiteral("/backups");
    QDateTime now = QDateTime::currentDateTime();
    const BackupClock clock = [&] { return now; };
    int serial = 0;
    const qint64 noteId = NoteEvery * 2;
    QVariant stored = storedNote(*book, noteId);
    const auto writeOne = [&] {
        const QString note = QStringLiteral("Written by the bench, %1.").arg(++serial);
        if (book->writeNoteOver(noteId, note, stored).outcome == NoteWriteResult::Outcome::Written)
            stored = note;
    };

    const double floorMs = medianMs(writeOne); // no backup hooked yet
    const FullCopyFigures copy = makeFullCopy(*book, backupsFolder, clock);
    BookBackups backups(*book, backupsFolder, clock);
    book->setBeforeNoteWrite([&] { backups.beforeNoteWrite(); });
    const double otherMs = medianMs(writeOne);
    int days = 0;
    const double firstMs = medianMs(
        [&] {
            now = now.addDays(1);
            ++days;
            writeOne();
        },
        [&] { // the snapshot is written on its own thread, out of the time
            while (backups.snapshotPending())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            pause();
        });
    while (backups.snapshotPending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // What the day's first note write does more than any other, alone: take
    // the notes for the snapshot, from the rows the book holds in memory, and
    // from the book after a write of this run made those stale.
    const auto waitForSnapshot = [&] {
        while (backups.snapshotPending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    const auto takeNotes = [&] {
        now = now.addDays(1);
        ++days;
        backups.beforeNoteWrite();
    };
    const double heldMs = medianMs(takeNotes, [&] {
        waitForSnapshot();
        book->notedRows(); // as at the start of a run, before its first write
    });
    const double staleMs = medianMs(takeNotes, [&] {
        waitForSnapshot();
        writeOne();
    });
    waitForSnapshot();
    const int snapshots =
        QDir(backupsFolder).entryList({QStringLiteral("Veldrona-notes-*.txt")}, QDir::Files).size();
    if (snapshots != std::min(days, KeptSnapshotDays + 1))
        std::printf("  %d snapshots for %d days\n", snapshots, days);
    book->setBeforeNoteWrite({});
    const QString whole = folder + QStringLiteral("/whole-copy.mdb");
    const double wholeCopyMs = medianMs([&] {
        QFile::remove(whole);
        book->copyTo(whole);
    });
    const double mb = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    std::printf("%5dx (%6.1f MB) | %9.2f ms %9.2f ms %9.2f ms | %9.3f ms %9.3f ms | %9.2f ms "
                "%9.3f ms %9.0f ms | %9.1f ms\n",
                scale, mb, floorMs, otherMs, firstMs, heldMs, staleMs, copy.longestWaitMs,
                copy.medianWaitMs, copy.wholeMs, wholeCopyMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<int> scales;
    for (int i = 1; i < argc; ++i)
        scales.push_back(QByteArray(argv[i]).toInt());
    if (scales.empty())
        scales = {1, 100, 1000};
    QTemporaryDir root;
    std::printf("                  |         note write (medians)        | taking the day's notes "
                "| full copy in steps: the reader waits | before:\n");
    std::printf("book              |   no backup   any other day's first |        held       "
                "stale |   longest      median  whole copy | whole copy\n");
    for (const int scale : scales)
        benchScale(root.path(), scale);
    return 0;
}
