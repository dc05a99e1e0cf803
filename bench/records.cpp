// Times the record set's searches on a generated book of 165 sections and on
// one a hundred times larger, each beside a plain case-insensitive
// QString::contains scan of the same texts.
//
//   bench_records [folder]    (the books are written there, default: a temporary folder)

#include "book/BookDatabase.h"
#include "book/RecordSet.h"
#include "book/SampleBook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using namespace orisande;

namespace {

// None of these words contains a theme word, "zephyrine" or "forgotten". A new word that did would
// add hits to the searches below, which match parts of words too.
const QStringList Vocabulary = {
    "the",     "and",      "of",       "to",       "in",      "that",        "is",
    "with",    "for",      "as",       "by",       "his",     "their",       "all",
    "which",   "from",     "this",     "be",       "are",     "were",        "shall",
    "world",   "people",   "soul",     "heart",    "word",    "day",         "spirit",
    "path",    "city",     "river",    "mountain", "garden",  "servant",     "friend",
    "teacher", "station",  "covenant", "morning",  "evening", "journey",     "promise",
    "seeker",  "lamp",     "mirror",   "ocean",    "tree",    "fruit",       "seed",
    "gate",    "voice",    "pen",      "tablet",   "verse",   "remembrance", "patience",
    "courage", "humility", "service",  "devotion", "wisdom",  "detachment",  "radiance",
    "walks",   "speaks",   "beholds",  "gathers",  "rises",   "turns",       "waits",
    "shines",  "endures",  "returns",  "calls",    "opens",   "kindles",     "guards",
    "quiet",   "ancient",  "hidden",   "clear",    "eternal", "gentle",      "steadfast",
    "bright",  "distant",  "humble",   "faithful", "élan",    "café",        "naïve"};
const QStringList Themes = {"light", "unity", "justice", "mercy", "knowledge", "grace", "truth"};

// Deterministic prose of about `length` characters.
QString Prose(std::minstd_rand& random, int length)
{
    // The reserve leaves room for the overshoot: the loop stops only once the length is reached,
    // so the last word, its separator and the closing "end." go past it.
    QString text;
    text.reserve(length + 200);
    bool sentenceStart = true;
    int wordsInSentence = 0;
    while (text.size() < length) {
        // About one word in 120 is a theme, which keeps the sections that hold both words of a
        // pair a limited share of the book.
        QString word = random() % 120 == 0 ? Themes[random() % Themes.size()]
                                           : Vocabulary[random() % Vocabulary.size()];
        if (sentenceStart)
            word[0] = word[0].toUpper();
        text += word;
        ++wordsInSentence;
        // A sentence has at least seven words, then ends with a chance of one in eight after each
        // further one. Up to the sixth word the test stops early and draws no random number.
        sentenceStart = wordsInSentence > 6 && random() % 8 == 0;
        if (sentenceStart) {
            text += random() % 5 == 0 ? QStringLiteral(".\r\n") : QStringLiteral(". ");
            wordsInSentence = 0;
        } else {
            text += random() % 11 == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
        }
    }
    return text + QStringLiteral("end.");
}

// Takes the largest value that still fits, over and over. The subtractive pairs stand in the table
// as values of their own, so 1994 becomes M, CM, XC, IV. Zero or less gives an empty string, and
// 4000 would give MMMM.
QString Roman(int n)
{
    static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    static const char* const symbols[] = {"M",  "CM", "D",  "CD", "C",  "XC", "L",
                                          "XL", "X",  "IX", "V",  "IV", "I"};
    QString result;
    for (int i = 0; i < 13; ++i) {
        for (; n >= values[i]; n -= values[i])
            result += QLatin1String(symbols[i]);
    }
    return result;
}

// Sections with bodies of 1 to 5 KB; only the last body holds "zephyrine",
// only the last note "forgotten".
QVector<BookRow> GeneratedBook(int sections)
{
    // The fixed seed gives the same book on every run, so timings can be compared. All draws share
    // this one generator, so adding or removing a draw changes everything generated after it.
    std::minstd_rand random(20261222);
    QVector<BookRow> rows;
    rows.reserve(sections);
    int page = 3;
    for (int id = 1; id <= sections; ++id) {
        // The length is drawn before the prose begins, and ranges from 1000 to 4999 characters.
        QString body = Prose(random, 1000 + int(random() % 4000));
        QVariant note;
        // Sections whose number is not a multiple of seven keep a null note, except the last.
        if (id % 7 == 0)
            note = Prose(random, 80 + int(random() % 300));
        if (id == sections) {
            body += QStringLiteral(" Zephyrine.");
            note = QStringLiteral("A note not to be forgotten.");
        }
        // IDs run from 1 without gaps, so the row at index i has ID i + 1. Sections above 3999 get
        // no numeral, and a page step of 0 lets neighbours share a page.
        rows.append({id, page, id <= 3999 ? Roman(id) : QString(), body, note});
        page += int(random() % 3);
    }
    return rows;
}

// The best of a few runs, in milliseconds.
double BestOf(int runs, const std::function<void()>& work)
{
    // Starts above any real time so that the first run replaces it. The work is repeated as it
    // stands, so it must reset whatever it counts.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

bool Has(const QString& text, const QString& word)
{
    return text.contains(word, Qt::CaseInsensitive);
}

// Writes and opens a book of the given size, then times three searches through the record set,
// each against a scan of the same texts held in memory. The result of both is printed beside the
// times, so a difference in what they found shows. If the book cannot be written or opened, it
// reports that and returns without figures.
void Measure(const QString& folder, int sections)
{
    const QString path = folder + QStringLiteral("/book-%1.mdb").arg(sections);
    const QVector<BookRow> rows = GeneratedBook(sections);
    QElapsedTimer writing;
    writing.start();
    const QString written = WriteBook(path, rows);
    if (!written.isEmpty()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(written));
        return;
    }
    const double writeMs = writing.nsecsElapsed() / 1e6;
    // Counts the bodies only; the notes are left out of the printed size.
    qint64 characters = 0;
    QStringList bodies;
    QStringList notes;
    for (const BookRow& row : rows) {
        bodies.append(row.body.toString());
        notes.append(row.note.toString());
        characters += bodies.last().size();
    }

    BookOpenResult opened = BookDatabase::open(path);
    if (!opened.database) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error));
        return;
    }
    RecordSet records(*opened.database);
    records.Refresh();
    // The large book gets fewer runs to keep the whole benchmark short.
    const int runs = sections > 1000 ? 3 : 20;

    std::printf("%d sections, %.1f million characters (book written in %.0f ms)\n", sections,
                characters / 1e6, writeMs);

    // light AND unity OR justice AND mercy OR knowledge AND grace OR truth
    const QString query = QStringLiteral(
        "SELECT * FROM tblMain WHERE body LIKE '*light*' AND body LIKE '*unity*' OR body LIKE "
        "'*justice*' AND body LIKE '*mercy*' OR body LIKE '*knowledge*' AND body LIKE '*grace*' "
        "OR body LIKE '*zephyrine*'");
    int matched = 0;
    const double queryMs = BestOf(runs, [&] {
        // Setting the source and refreshing are both timed, since together they are the query.
        records.setRecordSource(query);
        records.Refresh();
        matched = records.RecordCount();
    });
    int scanned = 0;
    const double queryScanMs = BestOf(runs, [&] {
        // Reset in each run, or the count would grow with the number of runs.
        scanned = 0;
        for (const QString& b : bodies) {
            // The grouping follows SQL, where AND binds tighter than OR, so both sides should
            // count the same rows.
            if ((Has(b, "light") && Has(b, "unity")) || (Has(b, "justice") && Has(b, "mercy")) ||
                (Has(b, "knowledge") && Has(b, "grace")) || Has(b, "zephyrine"))
                ++scanned;
        }
    });
    std::printf("  seven-term query   %9.2f ms  (%d rows)   contains scan %9.2f ms  (%d rows)\n",
                queryMs, matched, queryScanMs, scanned);

    // Back to the whole table; otherwise the next searches would see only the rows the query
    // matched.
    records.setRecordSource(QStringLiteral("tblMain"));
    records.Refresh();
    qint64 foundId = 0;
    const double findMs = BestOf(runs, [&] {
        // Each run starts again from the first section, as the previous one left the record set on
        // its hit.
        records.MoveFirst();
        records.FindNext(QStringLiteral("body LIKE '*zephyrine*'"));
        foundId = records.field(QStringLiteral("ID")).toLongLong();
    });
    qint64 scanId = 0;
    const double findScanMs = BestOf(runs, [&] {
        // Starts at 1 because FindNext looks beyond the current record, here the first. The hit is
        // in the last body, so the scan reads all the others before it.
        for (qsizetype i = 1; i < bodies.size(); ++i) {
            if (Has(bodies[i], QStringLiteral("zephyrine"))) {
                scanId = rows[i].id;
                break;
            }
        }
    });
    std::printf("  find across book   %9.2f ms  (ID %lld)  contains scan %9.2f ms  (ID %lld)\n",
                findMs, foundId, findScanMs, scanId);

    const double noteMs = BestOf(runs, [&] {
        records.MoveFirst();
        records.FindFirst(QStringLiteral("note LIKE '*forgotten*'"));
        foundId = records.field(QStringLiteral("ID")).toLongLong();
    });
    const double noteScanMs = BestOf(runs, [&] {
        // Starts at 0, as FindFirst includes the first record. Most notes are empty, so far less
        // text is read than in the body search.
        for (qsizetype i = 0; i < notes.size(); ++i) {
            if (Has(notes[i], QStringLiteral("forgotten"))) {
                scanId = rows[i].id;
                break;
            }
        }
    });
    std::printf("  note search        %9.2f ms  (ID %lld)  contains scan %9.2f ms  (ID %lld)\n",
                noteMs, foundId, noteScanMs, scanId);
}

} // namespace

// A folder given by the user keeps its books afterwards, while the temporary one is removed at the
// end. Each call closes its database before returning, so no book is open by then.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    Measure(folder, 165);
    Measure(folder, 16500);
    return 0;
}
