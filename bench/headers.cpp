// Prints how long the headers index takes to list 500 sections: the walk
// through the record set, the filling of the list box, and both together.

#include "book/BookDatabase.h"
#include "book/RecordSet.h"
#include "book/SampleBook.h"
#include "navigation/HeaderLine.h"
#include "navigation/HeaderListing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace orisande;

// Writes a generated book of 600 sections into a temporary folder, refreshes one record set on it,
// then lists its headers twenty times and prints the spread of the times. The folder is declared
// first so that it is destroyed last, after the record set and the database that use its file.
int main(int argc, char* argv[])
{
    // Qt picks its platform plugin when the application object is built, so the choice has to be
    // in the environment before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Veldrona.mdb"));
    QVector<BookRow> rows = GeneratedBookRows(600);
    for (BookRow& row : rows) {
        if (row.roman.toString().size() > HeaderNumeralWidth)
            row.roman = QString::number(row.id);
    }
    if (const QString error = WriteBook(path, rows); !error.isEmpty()) {
        std::fprintf(stderr, "cannot write the book: %s\n", qPrintable(error));
        return 1;
    }
    BookOpenResult opened = BookDatabase::open(path);
    if (!opened.database) {
        std::fprintf(stderr, "cannot open the book: %s\n", qPrintable(opened.error));
        return 1;
    }
    RecordSet records(*opened.database);
    if (!records.Refresh()) {
        std::fprintf(stderr, "cannot read the book: %s\n", qPrintable(records.lastError()));
        return 1;
    }

    constexpr int runs = 20;
    QVector<double> walk;
    QVector<double> fill;
    QVector<double> total;
    int lines = 0;
    for (int run = 0; run < runs; ++run) {
        // A new box for each run means the fill starts from empty, and building or destroying the
        // box falls outside the timed span.
        QListWidget list;
        QElapsedTimer timer;
        timer.start();
        const HeaderListing listing = ListHeaders(records);
        const qint64 walked = timer.nsecsElapsed();
        list.addItems(listing.lines);
        list.setCurrentRow(0);
        const qint64 all = timer.nsecsElapsed();
        lines = int(listing.lines.size());
        walk.append(walked / 1e6);
        // The fill is what remains after the walk: 5,000,000 ns in all with 3,000,000 walked gives
        // 2 ms.
        fill.append((all - walked) / 1e6);
        total.append(all / 1e6);
    }
    // The times come by value, so sorting them leaves the caller's order alone. With 20 runs the
    // median is index 10, the upper of the two middle times.
    const auto report = [](const char* what, QVector<double> times) {
        std::sort(times.begin(), times.end());
        std::printf("%-28s min %8.2f ms   median %8.2f ms   max %8.2f ms\n", what, times.first(),
                    times[times.size() / 2], times.last());
    };
    std::printf("headers index, %d lines from a book of %d sections, %d runs\n", lines,
                int(rows.size()), runs);
    report("walk through the record set", walk);
    report("fill the list box", fill);
    report("together", total);
    return 0;
}
