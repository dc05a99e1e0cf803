// Times the search features on the sample book and on a generated book a
// hundred times larger: a seven-term paragraph query, a find that crosses the
// whole book and a note search, each beside a plain case-insensitive scan of
// the same texts held in memory. Each is timed twice: the search alone on a
// record set, and the whole command in the main window (the page composed
// again, the message given to a silent provider).
#include "book/BookDatabase.h"
#include "book/DatabaseLocator.h"
#include "book/RecordSet.h"
#include "book/ReferenceTables.h"
#include "book/SampleBook.h"
#include "common/ui/Dialogs.h"
#include "search/FindText.h"
#include "search/QueryBuilder.h"
#include "search/RecordSearch.h"
#include "search/ui/FindTextController.h"
#include "search/ui/SearchFeatures.h"
#include "search/ui/frmNoteSearch.h"
#include "search/ui/frmQuery.h"
#include "settings/SettingsStore.h"
#include "shell/ui/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orisande;

namespace {

constexpr int Repeats = 5;

class SilentDialogs final : public Dialogs
{
public:
    MessageAnswer message(QWidget*, const QString&, const QString&, MessageIcon,
                          MessageButtons) override
    {
        ++messages;
        return MessageAnswer::Ok;
    }
    int choose(QWidget*, const QString&, const QString&, MessageIcon, const QStringList&,
               int escapeIndex) override
    {
        return escapeIndex;
    }
    std::optional<QString> saveFileName(QWidget*, const SaveFileOptions&) override { return {}; }
    bool print(QWidget*, QPrinter&) override { return false; }
    std::optional<FontChoice> font(QWidget*, const FontChoice&) override { return {}; }
    std::optional<QColor> colour(QWidget*, const QColor&) override { return {}; }
    void beep() override {}

    int messages = 0;
};

struct Texts
{
    QStringList bodies;
    QStringList notes;
};

// The median time of a few runs, in milliseconds; result gets the last run's answer.
double medianMs(const std::function<qint64()>& run, qint64& result)
{
    std::vector<double> times;
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        result = run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double searchMs, qint64 searchResult, double scanMs,
            qint64 scanResult)
{
    std::printf("  %-34s %10.2f ms  (%lld)   plain scan %9.2f ms  (%lld)%s\n", what, searchMs,
                static_cast<long long>(searchResult), scanMs, static_cast<long long>(scanResult),
                searchResult == scanResult ? "" : "   MISMATCH");
}

// The flat condition of the query boxes, AND before OR, evaluated in memory
// with the same short cuts an engine takes.
bool matchesQuery(const QString& body, const QueryBoxTexts& boxes, const QueryConnectors& joins)
{
    bool group = true; // the AND group being read still holds
    for (int i = 0; i < QueryBoxCount; ++i) {
        if (i > 0 && joins[i - 1] == QueryConnector::Or) {
            if (group)
                return true;
            group = true;
        }
        if (group && !body.contains(boxes[i], Qt::CaseInsensitive))
            group = false;
    }
    return group;
}

qint64 idOf(RecordSet& records, const RecordSearchResult& result)
{
    if (!result.found)
        return 0;
    records.setBookmark(*result.found);
    return records.field(QStringLiteral("ID")).toLongLong();
}

struct Scans
{
    qint64 queryRows = 0;
    double queryMs = 0;
    qint64 findId = 0;
    double findMs = 0;
    qint64 noteId = 0;
    double noteMs = 0;
};

// Seven terms, AND and OR in turn: three AND pairs and a last term.
const QueryBoxTexts QueryBoxes = {QStringLiteral("light"),     QStringLiteral("unity"),
                                  QStringLiteral("justice"),   QStringLiteral("mercy"),
                                  QStringLiteral("truth"),     QStringLiteral("prayer"),
                                  QStringLiteral("kingfisher")};
const QueryConnectors QueryJoins = {QueryConnector::And, QueryConnector::Or,  QueryConnector::And,
                                    QueryConnector::Or,  QueryConnector::And, QueryConnector::Or};
// In no section: a find from the first section reads the whole book.
const QString AbsentText = QStringLiteral("Quetzalcoatl");
// Only in the note of the last section.
const QString NoteText = QStringLiteral("heliotrope");

qint64 firstFrom(const QStringList& texts, const QString& text)
{
    for (qsizetype i = 1; i < texts.size(); ++i) {
        if (texts.at(i).contains(text, Qt::CaseInsensitive))
            return qint64(i + 1);
    }
    return 0;
}

Scans plainScans(const Texts& texts)
{
    Scans scans;
    scans.queryMs = medianMs(
        [&] {
            return qint64(
                std::count_if(texts.bodies.cbegin(), texts.bodies.cend(), [](const QString& body) {
                    return matchesQuery(body, QueryBoxes, QueryJoins);
                }));
        },
        scans.queryRows);
    scans.findMs = medianMs([&] { return firstFrom(texts.bodies, AbsentText); }, scans.findId);
    scans.noteMs = medianMs([&] { return firstFrom(texts.notes, NoteText); }, scans.noteId);
    return scans;
}

void benchRecordSet(const QString& path, const Scans& scans)
{
    BookOpenResult opened = BookDatabase::open(path);
    if (!opened.database) {
        std::printf("  cannot open the book: %s\n", qPrintable(opened.error));
        return;
    }
    RecordSet records(*opened.database);
    std::printf(" the search on a record set:\n");
    qint64 rows = 0;
    const double queryMs = medianMs(
        [&] {
            records.setRecordSource(QuerySql(QueryBoxes, QueryJoins));
            if (!records.Refresh())
                return qint64(-1);
            records.MoveLast();
            return qint64(records.RecordCount());
        },
        rows);
    report("seven-term query (rows)", queryMs, rows, scans.queryMs, scans.queryRows);

    records.setRecordSource(QStringLiteral("tblMain"));
    records.Refresh();
    qint64 found = 0;
    const double findMs = medianMs(
        [&] {
            records.MoveFirst();
            return idOf(records, SearchRecords(records, SearchDirection::Next,
                                               FindTextCriteria(AbsentText)));
        },
        found);
    report("find across the book (ID found)", findMs, found, scans.findMs, scans.findId);
    const double noteMs = medianMs(
        [&] {
            records.MoveFirst();
            return idOf(records, SearchRecords(records, SearchDirection::Next,
                                               NoteSearchCriteria(NoteText)));
        },
        found);
    report("note search to the last row (ID)", noteMs, found, scans.noteMs, scans.noteId);
}

qint64 currentId(frmMain& window)
{
    return window.datMain().field(QStringLiteral("ID")).toLongLong();
}

void benchMainWindow(const QString& folder, const DatabaseFolders& folders, const Scans& scans)
{
    SettingsStore store(folder + QStringLiteral("/settings/Veldrona.ini"));
    LoadSettings(store);
    LoadTables();
    auto* silent = new SilentDialogs;
    std::unique_ptr<Dialogs> previous = setDialogs(std::unique_ptr<Dialogs>(silent));
    auto* window = new frmMain(store, folders);
    if (!window->Load()) {
        std::printf("  the main window did not load\n");
        delete window;
        setDialogs(std::move(previous));
        return;
    }
    window->Start();
    std::printf(" the command in the main window:\n");

    qint64 rows = 0;
    const double queryMs = medianMs(
        [&] {
            frmQuery* dialog = frmQuery::Show();
            for (int i = 0; i < QueryBoxCount; ++i)
                dialog->txtQuery(i)->setText(QueryBoxes[i]);
            for (int i = 0; i < QueryConnectorCount; ++i)
                dialog->cboAndOr(i)->setCurrentIndex(QueryJoins[i] == QueryConnector::Or ? 1 : 0);
            dialog->DisplaySQLResults();
            return qint64(window->datMain().RecordCount());
        },
        rows);
    report("seven-term query (rows)", queryMs, rows, scans.queryMs, scans.queryRows);
    window->cmdQuery_Click(1);

    qint64 found = 0;
    window->txtFind()->setText(AbsentText);
    const double findMs = medianMs(
        [&] {
            window->datMain().MoveFirst();
            window->cmdFind_Click(0);
            return currentId(*window) == 1 ? qint64(0) : currentId(*window);
        },
        found);
    report("find across the book (ID found)", findMs, found, scans.findMs, scans.findId);
    window->txtFind()->clear();

    frmNoteSearch* search = frmNoteSearch::Show();
    search->txtNoteSearch()->setText(NoteText);
    const double noteMs = medianMs(
        [&] {
            window->datMain().MoveFirst();
            search->cmdNoteSearch_Click(2);
            return currentId(*window);
        },
        found);
    report("note search to the last row (ID)", noteMs, found, scans.noteMs, scans.noteId);
    search->close();

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setDialogs(std::move(previous));
}

void benchBook(const char* name, QVector<BookRow> rows, const QString& root)
{
    // A few notes spread over the book, and the one searched for in the last row.
    for (qsizetype i = 0; i < rows.size(); i += 37)
        rows[i].note = QStringLiteral("A thought on section %1").arg(rows[i].id);
    rows.last().note = QStringLiteral("Remember the Heliotrope garden");

    Texts texts;
    qint64 characters = 0;
    for (const BookRow& row : rows) {
        texts.bodies << row.body.toString();
        texts.notes << row.note.toString();
        characters += texts.bodies.last().size();
    }

    const QString folder = root + QLatin1Char('/') + QString::fromLatin1(name).replace(' ', '-');
    DatabaseFolders folders{folder + QStringLiteral("/user"), folder + QStringLiteral("/app"),
                            folder + QStringLiteral("/cwd")};
    QDir().mkpath(folders.workingDirectory);
    const QString path = DatabaseCandidates(folders).constFirst();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString written = WriteBook(path, rows);
    if (!written.isEmpty()) {
        std::printf("%s: cannot write the book: %s\n", name, qPrintable(written));
        return;
    }
    std::printf("%s: %lld sections, %lld characters of text\n", name,
                static_cast<long long>(rows.size()), static_cast<long long>(characters));
    const Scans scans = plainScans(texts);
    benchRecordSet(path, scans);
    QDir::setCurrent(folders.workingDirectory);
    benchMainWindow(folder, folders, scans);
}

} // namespace

int main(int argc, char* argv[])
{
    // The windows need not be seen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::printf("no temporary folder\n");
        return 1;
    }
    std::printf("Search features, median of %d runs each\n", Repeats);
    benchBook("sample book", SampleBookRows(), folder.path());
    benchBook("generated book x100", GeneratedBookRows(165 * 100), folder.path());
    return 0;
}
