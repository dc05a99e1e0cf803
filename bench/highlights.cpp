// Times the highlights of the main window's page on the sample book at ten
// sections per page, for every page (each section in turn as its first):
//   spans            the spans alone, from the page text, find text and query;
//   after composing  the whole step that follows a page composition (spans,
//                    colour, laid on the page box; this lays out the lines on
//                    screen, which the drawing then reuses);
//   added to drawing the page box set and drawn with the highlights, less the
//                    same without them: what the reader waits for in addition.
// Median and slowest page, in milliseconds; each page's figure is the fastest
// of a few runs.
#include "book/file/BookWriter.h"
#include "book/file/DatabaseLocator.h"
#include "book/records/PageComposition.h"
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "book/reference/SampleBook.h"
#include "common/ProgramFlags.h"
#include "common/ui/Dialogs.h"
#include "common/ui/TextBox.h"
#include "search/PageHighlights.h"
#include "search/QueryInForce.h"
#include "search/ui/PageHighlighter.h"
#include "settings/LoadSaveSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsStore.h"
#include "shell/ui/MainWindowViews.h"
#include "shell/ui/frmMain.h"
#include "support/SilentDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orisande;
using orisande::bench::SilentDialogs;

namespace {

constexpr int SectionsPerPage = 10;
constexpr int Repeats = 7;

struct Case
{
    const char* name;
    QString findText;
    std::optional<ParagraphQuery> query;
};

ParagraphQuery query(QueryBoxTexts boxes, QueryConnectors connectors)
{
    return ParagraphQuery{std::move(boxes), connectors};
}

const QueryConnectors AndOr = {QueryConnector::Or,  QueryConnector::And, QueryConnector::Or,
                               QueryConnector::And, QueryConnector::Or,  QueryConnector::And};

std::vector<Case> cases()
{
    return {
        {"find \"light\"", QStringLiteral("light"), std::nullopt},
        {"find \"the\" (the most hits)", QStringLiteral("the"), std::nullopt},
        {"query of 3 plain words", QString(),
         query({QStringLiteral("light"), QStringLiteral("mercy"), QStringLiteral("truth")}, AndOr)},
        {"query of 7 Jet patterns + find", QStringLiteral("light"),
         query({QStringLiteral("l?ght"), QStringLiteral("m[aeiou]rcy"), QStringLiteral("tr*th"),
                QStringLiteral("pr[!x]yer"), QStringLiteral("#"), QStringLiteral("[j-k]ustice"),
                QStringLiteral("h*e")},
               AndOr)},
    };
}

struct Timing
{
    double medianMs = 0;
    double slowestMs = 0;
};

// The time of run, in milliseconds: the fastest of a few runs, the one least
// disturbed by whatever else the machine does. prepare is not timed.
double fastestMs(const std::function<void()>& run, const std::function<void()>& prepare)
{
    double fastest = 0;
    for (int i = 0; i < Repeats; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        fastest = i == 0 ? ms : std::min(fastest, ms);
    }
    return fastest;
}

// The median and the slowest of the pages' figures.
Timing overPages(std::vector<double> perPage)
{
    std::sort(perPage.begin(), perPage.end());
    return {perPage[perPage.size() / 2], perPage.back()};
}

std::vector<ComposedPage> composeEveryPage(RecordSet& records, ProgramFlags& flags)
{
    std::vector<ComposedPage> pages;
    records.MoveFirst();
    while (!records.EOF()) {
        pages.push_back(ComposePage(records, SectionsPerPage, flags));
        records.MoveNext();
    }
    records.MoveFirst();
    return pages;
}

void benchMainWindow(const QString& root)
{
    DatabaseFolders folders{root + QStringLiteral("/user"), root + QStringLiteral("/app"),
                            root + QStringLiteral("/cwd")};
    QDir().mkpath(folders.workingDirectory);
    const QString path = DatabaseCandidates(folders).constFirst();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString written = WriteBook(path, SampleBookRows());
    if (!written.isEmpty()) {
        std::printf("cannot write the book: %s\n", qPrintable(written));
        return;
    }
    QDir::setCurrent(folders.workingDirectory);
    SettingsStore store(root + QStringLiteral("/settings/Veldrona.ini"));
    ProgramSettings settings;
    LoadSettings(store, settings);
    settings.Settings.ParagraphsPerPage = SectionsPerPage;
    SilentDialogs dialogs;
    auto* window = new frmMain(settings, store, dialogs, folders);
    if (!window->Load()) {
        std::printf("the main window did not load\n");
        delete window;
        return;
    }
    window->Start();
    // Shown and drawn once, so that a repaint draws the page box.
    QCoreApplication::processEvents();
    const std::vector<ComposedPage> pages = composeEveryPage(window->datMain(), window->flags());
    auto* findBox = window->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    TextBox* box = window->findChild<TextBox*>(QStringLiteral("txtMain"));
    // The same work as the window's own highlighter after a page composition.
    PageHighlighter highlighter(window->views().highlight, findBox, box);
    qsizetype characters = 0;
    for (const ComposedPage& page : pages)
        characters += page.text.size();
    std::printf("Highlights of a page of %d sections on the sample book: %zu pages, %lld "
                "characters a page on average.\nMilliseconds, median page (slowest page), each "
                "page the fastest of %d runs:\n  %-32s %-18s %-18s %-18s %s\n",
                SectionsPerPage, pages.size(),
                static_cast<long long>(characters) / qsizetype(pages.size()), Repeats, "", "spans",
                "after composing", "added to drawing", "spans on all pages");

    for (const Case& c : cases()) {
        // The query in force and the find text, as the page display sees them.
        window->flags().QueryActive = c.query.has_value();
        if (c.query)
            window->queryState().AppliedQuery = *c.query;
        const QString recordSource =
            c.query ? QuerySql(c.query->boxes, c.query->connectors) : BookTableName;
        window->datMain().setRecordSource(recordSource);
        window->datMain().Refresh();
        {
            const QSignalBlocker quiet(findBox);
            findBox->setText(c.findText);
        }

        std::vector<double> spanTimes;
        std::vector<double> stepTimes;
        std::vector<double> addedTimes;
        qsizetype spanCount = 0;
        for (const ComposedPage& page : pages) {
            spanTimes.push_back(fastestMs(
                [&] {
                    spanCount +=
                        PageHighlightSpans(page.text, page.sections, c.findText, c.query).size();
                },
                {}));
            stepTimes.push_back(fastestMs([&] { highlighter.showPage(page.sections); },
                                          [&] { box->setText(page.text); }));
            // The blocks on screen are laid out for the drawing either way.
            const auto show = [&](bool highlighted) {
                box->setText(page.text);
                if (highlighted)
                    highlighter.showPage(page.sections);
                box->viewport()->repaint();
            };
            const double plain = fastestMs([&] { show(false); }, {});
            const double drawn = fastestMs([&] { show(true); }, {});
            addedTimes.push_back(drawn - plain);
        }
        const Timing spans = overPages(spanTimes);
        const Timing step = overPages(stepTimes);
        const Timing added = overPages(addedTimes);
        std::printf("  %-32s %7.3f (%6.3f)   %7.3f (%6.3f)   %7.3f (%6.3f)   %8lld\n", c.name,
                    spans.medianMs, spans.slowestMs, step.medianMs, step.slowestMs, added.medianMs,
                    added.slowestMs, static_cast<long long>(spanCount / Repeats));
    }
    window->flags().QueryActive = false;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::printf("no temporary folder\n");
        return 1;
    }
    benchMainWindow(folder.path());
    return 0;
}
