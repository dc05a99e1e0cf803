// Prints the time to import a delivered Jet book of 165 sections, the size
// of the sample book, with notes on a third of its sections.

#include "book/file/JetImport.h"

#include "../tests/jet/JetWriter.h"
#include "book/reference/SampleBook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

using namespace orisande;
using namespace orisande::test;

// Builds one set of rows, writes it as a Jet file in each of the two formats, and times seven
// imports of each file; the first failed write or import ends the run with exit code 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    QVector<BookRow> rows = SampleBookRows();
    for (BookRow& row : rows) {
        // The repeat comes before arg, which fills every %1 in the repeated text. Note lengths
        // vary with the id: section 9 gets 1 + 9 % 7 = 3 sentences.
        if (row.id % 3 == 0)
            row.note = QStringLiteral("A note of my own on section %1, written over the years. ")
                           .repeated(1 + int(row.id % 7))
                           .arg(row.id);
    }
    qint64 textCharacters = 0;
    // Counted after the notes are added, so the figure covers them too, in UTF-16 units.
    for (const BookRow& row : std::as_const(rows))
        textCharacters += row.body.toString().size() + row.note.toString().size();

    for (const JetVersion version : {JetVersion::Jet4, JetVersion::Jet3}) {
        const QString name =
            version == JetVersion::Jet4 ? QStringLiteral("Jet 4") : QStringLiteral("Jet 3");
        const QString jet = dir.filePath(name + QStringLiteral(".mdb"));
        const QString error = WriteJetFile(jet, version, {BookJetTable(rows)});
        if (!error.isEmpty()) {
            out << "cannot write the Jet book: " << error << Qt::endl;
            return 1;
        }
        QVector<qint64> times;
        for (int run = 0; run < 7; ++run) {
            // The path depends on the run alone, so both formats use the same seven targets.
            const QString target =
                dir.filePath(QStringLiteral("run%1/Veldrona/Veldrona.mdb").arg(run));
            QElapsedTimer timer;
            timer.start();
            const JetImportResult result = ImportJetBook(jet, target);
            times.append(timer.nsecsElapsed());
            if (!result.error.isEmpty()) {
                out << "import failed: " << result.error << Qt::endl;
                return 1;
            }
            // Without this, the Jet 3 runs would find the books left by the Jet 4 runs at their
            // targets.
            QFile::remove(target);
        }
        // The figures below are read by position: with seven runs the median is index 3. Dividing
        // nanoseconds by 1000 drops the fraction of a microsecond.
        std::sort(times.begin(), times.end());
        out << name << " book: " << rows.size() << " sections, " << textCharacters
            << " characters of text, file of " << QFileInfo(jet).size() / 1024 << " KB" << Qt::endl;
        out << "  import: best " << times.first() / 1000 << " us, median "
            << times[times.size() / 2] / 1000 << " us, worst " << times.last() / 1000 << " us"
            << Qt::endl;
    }
    return 0;
}
