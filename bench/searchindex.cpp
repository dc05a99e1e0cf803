// Times the search index beside the book: making it anew, checking it at a
// later open, and what a note written meanwhile waits; on generated books
// (100x and 1000x by default, BENCH_SCALES for others).
//
//     bench_searchindex [rounds]     (BENCH_BOOKS=folder keeps the books there
//                                     between runs: a 1000x book takes minutes)
#include "book/index/SearchIndex.h"

#include "book/file/BookDatabase.h"
#include "book/file/BookWriter.h"
#include "book/index/SearchIndexBuilder.h"
#include "book/reference/ReferenceTables.h"
#include "book/reference/SampleBook.h"
#include "support/StoredNote.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

using namespace orisande;

namespace {

// Unset and empty BENCH_SCALES are treated alike and give 100 and 1000. A value such as "1,10"
// gives two books, timed in that order.
QList<int> Scales()
{
    QList<int> scales;
    const QByteArray wanted = qgetenv("BENCH_SCALES");
    for (const QByteArray& scale : (wanted.isEmpty() ? QByteArray("100,1000") : wanted).split(','))
        scales << scale.toInt();
    return scales;
}

// Takes a copy because the sort reorders the values. An even count gives the upper of the two
// middle ones: of 4 values it is the one at index 2, the third smallest. No values give -1, which
// is printed as it is.
double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The largest RssAnon of this process seen by a sampling thread, in MB.
class AnonSampler final
{
public:
    AnonSampler()
        : m_thread([this] {
              while (!m_stop) {
                  // The load and the store are two steps, which is enough as this thread alone
                  // writes the peak. A reading of -1 can't lower it, since the peak starts at 0.
                  m_peak = std::max(m_peak.load(), anonMb());
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {}
    ~AnonSampler() { stop(); }
    AnonSampler(const AnonSampler&) = delete;
    AnonSampler& operator=(const AnonSampler&) = delete;
    // Joins before reading the peak, so the last sample is counted. RunBuild calls it and the
    // destructor calls it again; joinable() makes the second call harmless.
    double stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_peak;
    }
    // Gives -1 when the status file can't be opened or has no RssAnon line.
    static double anonMb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            // "RssAnon:" is 8 characters long, so mid(8) leaves the padded number and its unit. A
            // line with 2048 kB gives 2048 / 1024 = 2.0 MB.
            if (line.startsWith("RssAnon:"))
                return line.mid(8).trimmed().split(' ').first().toDouble() / 1024.0;
        }
        return -1;
    }

private:
    // The two atomics must stay declared before m_thread: members are initialised in the order of
    // declaration, and the thread reads both as soon as it starts.
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_peak{0};
    std::thread m_thread;
};

struct Build
{
    double ms = 0;
    bool ready = false;
    double peakAnonMb = 0;
    double cancelMs = -1;           // from the cancel to the thread's end
    std::vector<double> noteWrites; // each note written while it ran, ms
};

// The time a note write takes, as the program writes a note over the one
// stored; -1 when it fails.
double WriteNoteMs(BookDatabase& book, int count)
{
    // Spreads the writes over ids 1 to 1000: counts 0, 1 and 2 give ids 1, 920 and 839. As 7919
    // and 1000 share no factor, an id comes back only after 1000 writes.
    const qint64 id = 1 + (count * 7919) % 1000;
    // Read before the timer starts, so that fetching the stored note is not part of the time.
    const QVariant stored = orisande::test::StoredNote(book.path(), id);
    QElapsedTimer write;
    write.start();
    const NoteWriteResult result =
        book.writeNoteOver(id, QStringLiteral("note %1").arg(count), stored);
    const double ms = double(write.nsecsElapsed()) / 1e6;
    if (result.outcome == NoteWriteResult::Outcome::Written)
        return ms;
    std::printf("   note write failed: %s\n", qPrintable(result.error));
    return -1;
}

// Makes (or checks) the index on a thread of its own; the main thread writes a
// note every 50 ms meanwhile when `notes` is given, and cancels the making
// once it has reached `cancelAt` when that is given.
Build RunBuild(const QString& bookPath, const QString& indexPath, BookDatabase* notes,
               std::optional<SearchIndexStage> cancelAt = std::nullopt)
{
    Build build;
    const std::optional<BookFileIdentity> identity = IdentityOfFile(bookPath);
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<SearchIndexStage> stage{SearchIndexStage::Starting};
    AnonSampler sampler;
    QElapsedTimer timer;
    timer.start();
    // The worker sets only build.ready, while the main thread adds to build.noteWrites; build is
    // returned after the join, when both are settled.
    std::thread worker([&] {
        build.ready = BuildSearchIndex(bookPath, *identity, indexPath, cancel, &stage).ready;
        done = true;
    });
    int written = 0;
    qint64 lastWrite = 0;
    QElapsedTimer cancelled;
    while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Testing cancel makes this happen once. If the stage comes and goes between two polls,
        // nothing is cancelled and cancelMs stays -1.
        if (cancelAt && !cancel && stage.load() == *cancelAt) {
            // A little way into the stage.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Started before the flag is raised, so the worker's whole reaction is measured.
            cancelled.start();
            cancel = true;
        }
        // The 50 ms run from the start of the previous write. A write begun at 50 ms that takes 70
        // ms is followed by the next at about 121 ms, not at 100.
        if (notes && !done && timer.elapsed() - lastWrite >= 50) {
            lastWrite = timer.elapsed();
            const double ms = WriteNoteMs(*notes, written);
            if (ms >= 0)
                build.noteWrites.push_back(ms);
            // Failed writes count too, so the next attempt goes to another id.
            ++written;
        }
    }
    worker.join();
    // Taken after the loop and the join, so it includes the last 1 ms poll and a note write still
    // under way when the worker ended.
    build.ms = double(timer.nsecsElapsed()) / 1e6;
    build.cancelMs = cancelled.isValid() ? double(cancelled.nsecsElapsed()) / 1e6 : -1;
    build.peakAnonMb = sampler.stop();
    return build;
}

// Notes written every 50 ms with nothing else going on.
std::vector<double> NoteWritesAlone(BookDatabase& notes, int count)
{
    std::vector<double> writes;
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const double ms = WriteNoteMs(notes, i);
        if (ms >= 0)
            writes.push_back(ms);
    }
    return writes;
}

double Longest(const std::vector<double>& values)
{
    return values.empty() ? -1.0 : *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("BENCH_BOOKS");
    const QString root = kept.isEmpty() ? temporary.path() : kept;
    QDir().mkpath(root);
    for (const int scale : Scales()) {
        const QString bookPath = root + QStringLiteral("/x%1.mdb").arg(scale);
        // A kept book is recognised by its file name alone. After a change to the generated rows,
        // the old files must be deleted by hand or they are timed again.
        if (!QFileInfo::exists(bookPath)) {
            const QString error = WriteBook(bookPath, GeneratedBookRows(SectionCount * scale));
            if (!error.isEmpty()) {
                std::printf("cannot write the %dx book: %s\n", scale, qPrintable(error));
                return 1;
            }
        }
        std::printf("%dx: %.1f MB book; anonymous memory at the start %.1f MB\n", scale,
                    double(QFileInfo(bookPath).size()) / 1e6, AnonSampler::anonMb());
        const QString indexPath = root + QStringLiteral("/x%1.trigrams").arg(scale);
        BookOpenResult opened = BookDatabase::open(bookPath);
        if (!opened.database) {
            std::printf("cannot open the %dx book: %s\n", scale, qPrintable(opened.error));
            return 1;
        }
        for (int round = 0; round < rounds; ++round) {
            // Without an index the first run has to make one; the second finds it in place and so
            // times the check.
            QFile::remove(indexPath);
            const Build made = RunBuild(bookPath, indexPath, nullptr);
            const double size = double(QFileInfo(indexPath).size()) / 1e6;
            const Build checked = RunBuild(bookPath, indexPath, nullptr);
            std::printf("   made in %.0f ms (%s, %.1f MB, peak anonymous memory %.1f MB), checked "
                        "in %.0f ms\n",
                        made.ms, made.ready ? "ready" : "NOT READY", size, made.peakAnonMb,
                        checked.ms);
            QFile::remove(indexPath);
            const Build written = RunBuild(bookPath, indexPath, opened.database.get());
            // Counting from 0 again, these writes start on the same ids as those made during the
            // build, which keeps the two sets comparable.
            const std::vector<double> alone =
                NoteWritesAlone(*opened.database, int(written.noteWrites.size()));
            std::printf("   made while %zu notes were written (one each 50 ms) in %.0f ms: a note "
                        "write took %.2f ms (median), %.2f ms at most; alone %.2f and %.2f ms\n",
                        written.noteWrites.size(), written.ms, Median(written.noteWrites),
                        Longest(written.noteWrites), Median(alone), Longest(alone));
            // The index is removed before each stage, as the cancel needs a making that reaches
            // it. Both the finished name and the ".part" name are then looked for.
            for (const SearchIndexStage stage :
                 {SearchIndexStage::Writing, SearchIndexStage::Merging}) {
                QFile::remove(indexPath);
                const Build stopped = RunBuild(bookPath, indexPath, nullptr, stage);
                const bool left = QFileInfo::exists(indexPath) ||
                                  QFileInfo::exists(indexPath + QStringLiteral(".part"));
                std::printf("   cancelled %s: stopped %.1f ms after the cancel, %s\n",
                            stage == SearchIndexStage::Writing ? "while writing"
                                                               : "during the final merge",
                            stopped.cancelMs, left ? "A FILE IS LEFT" : "no file left");
            }
            // Shows each round's figures at once even when the output goes to a pipe or file,
            // where it would otherwise be held in a buffer.
            std::fflush(stdout);
        }
    }
    return 0;
}
