// Times the reading trail and the All Notes window in the main window:
//   go-to-section   a choice in the section list (the jump a visit begins with),
//   Back, Forward   a step along the trail,
//   History entry   going to a visit from the History window's list,
//   All Notes       opening the window on a book of 100 times the sections,
//                   one in ten with a note.
// Each figure is the median of many steps, in milliseconds, and includes the
// page composition and the history file written when a visit begins or ends.
#include "book/file/BookWriter.h"
#include "book/file/DatabaseLocator.h"
#include "book/reference/ReferenceTables.h"
#include "book/reference/SampleBook.h"
#include "settings/LoadSaveSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsStore.h"
#include "shell/HistoryFile.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/ReadingTrail.h"
#include "shell/ui/frmMain.h"
#include "support/SilentDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace orisande;
using orisande::bench::SilentDialogs;

namespace {

constexpr int Steps = 60;

struct Run
{
    Run(const QString& root, const QVector<BookRow>& rows)
        : folders{root + QStringLiteral("/user"), root + QStringLiteral("/app"),
                  root + QStringLiteral("/cwd")},
          store(root + QStringLiteral("/settings/Veldrona.ini"))
    {
        QDir().mkpath(folders.workingDirectory);
        const QString path = DatabaseCandidates(folders).constFirst();
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString written = WriteBook(path, rows);
        if (!written.isEmpty())
            qFatal("cannot write the book: %s", qPrintable(written));
        QDir::setCurrent(folders.workingDirectory);
        LoadSettings(store, settings);
        settings.Settings.ParagraphsPerPage = 3;
        window = new frmMain(settings, store, dialogs, folders);
        if (!window->Load())
            qFatal("the main window did not load");
        window->Start();
        QCoreApplication::processEvents();
    }
    ~Run() { delete window; }

    DatabaseFolders folders;
    SettingsStore store;
    ProgramSettings settings;
    SilentDialogs dialogs;
    frmMain* window = nullptr;
};

// The median of step(i) for i = 0 .. Steps - 1, with the events it posted run.
double medianMs(const std::function<void(int)>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < Steps; ++i) {
        QElapsedTimer timer;
        timer.start();
        step(i);
        QCoreApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void row(const char* name, double ms)
{
    std::printf("%-40s %8.2f ms\n", name, ms);
}

void benchTrail(const QString& root)
{
    Run run(root, SampleBookRows());
    frmMain& window = *run.window;
    const auto section = [](int i) { return (i * 37) % SectionCount; };
    row("go-to-section (section list)", medianMs([&](int i) { window.cmbGoto_Click(section(i)); }));
    ReadingTrail& trail = window.readingTrail();
    row("Back", medianMs([&](int) { window.RunMenuCommand(MenuCommand::Back); }));
    row("Forward", medianMs([&](int) { window.RunMenuCommand(MenuCommand::Forward); }));
    const QVector<Visit> visits = trail.visits();
    row("History entry", medianMs([&](int i) { trail.goTo(visits.at(i % visits.size())); }));

    VisitTrail full;
    for (int i = 0; i < VisitTrail::Kept; ++i)
        full.jumped({i % SectionCount + 1, QStringLiteral("CLXV"), 346},
                    QDateTime::currentDateTime(), false);
    HistoryFile file(root + QStringLiteral("/alone/history"), QStringLiteral("/a/book"));
    row("of which: history file, 500 visits", medianMs([&](int) { file.write(full.visits()); }));
}

void benchAllNotes(const QString& root)
{
    QVector<BookRow> rows = GeneratedBookRows(SectionCount * 100);
    for (qsizetype i = 0; i < rows.size(); i += 10)
        rows[i].note = QStringLiteral("A note on section %1,\r\nwith a second line.").arg(i + 1);
    Run run(root, rows);
    row("All Notes window (100x book, 1650 notes)", medianMs([&](int) {
            run.window->RunMenuCommand(MenuCommand::AllNotes);
            for (QWidget* open : QApplication::topLevelWidgets()) {
                if (open->objectName() == QLatin1String("frmAllNotes") && open->isVisible())
                    open->close();
            }
        }));
}

} // namespace

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

int main(int argc, char** argv)
{
    qInstallMessageHandler(quiet);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    benchTrail(home.filePath(QStringLiteral("trail")));
    benchAllNotes(home.filePath(QStringLiteral("notes")));
    return 0;
}
