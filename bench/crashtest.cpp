// Crash test of the notes: the program's main window, in a process of its
// own on a copy of the sample book, types notes into the note box with real
// key events and moves between sections, until it is killed with SIGKILL at
// a random moment. After each round the book must pass integrity_check, hold
// every note written before the last move that completed (the note of a move
// cut short may be the old one or the new one, nothing else), and no other
// field may have changed. The same copy of the book goes through every round,
// so each start also meets the lock file and the journal the last kill left.
//
//     bench_crashtest [rounds] [seed]        (default 200 rounds, seed 1)
//
// It prints the rounds survived and anything lost. Run by hand, or by the
// build target "crashtest"; never by ctest.

#include "book/file/BookWriter.h"
#include "book/notes/BackupFiles.h"
#include "book/notes/BackupRecords.h"
#include "book/notes/BookBackup.h"
#include "book/notes/NoteBinding.h"
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "book/reference/SampleBook.h"
#include "book/sqlite/SqliteConnection.h"
#include "book/sqlite/SqliteStatement.h"
#include "common/ui/Dialogs.h"
#include "common/ui/TextBox.h"
#include "navigation/ui/NavigatorBar.h"
#include "settings/LoadSaveSettings.h"
#include "settings/SettingsStore.h"
#include "shell/ui/frmMain.h"
#include "support/SilentDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

using namespace orisande;

namespace {

const QString BookInHome = QStringLiteral("/data/orisande/Veldrona/Veldrona.mdb");
constexpr int LongestRoundMs = 3000;

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// ---- the child: the program's window, driven until it is killed

// Every message box is said on the output and answered at once.
class ReportingDialogs final : public bench::SilentDialogs
{
public:
    MessageAnswer message(QWidget* parent, const QString& text, const QString& title,
                          MessageIcon icon, MessageButtons buttons) override
    {
        say("message " + text.toUtf8().toHex());
        return SilentDialogs::message(parent, text, title, icon, buttons);
    }
    int choose(QWidget* parent, const QString& text, const QString& title, MessageIcon icon,
               const QStringList& choices, int escapeIndex) override
    {
        say("message " + text.toUtf8().toHex());
        return SilentDialogs::choose(parent, text, title, icon, choices, escapeIndex);
    }
};

QString randomNote(QRandomGenerator& random)
{
    static const QString words[] = {QStringLiteral("grace"), QStringLiteral("light"),
                                    QStringLiteral("it's"),  QStringLiteral("\"so\""),
                                    QStringLiteral("50%"),   QStringLiteral("under_score")};
    QString note;
    const int count = 1 + int(random.bounded(12));
    for (int i = 0; i < count; ++i) {
        note += words[random.bounded(6)];
        note += random.bounded(5) == 0 ? QStringLiteral("\n") : QStringLiteral(" ");
    }
    return note.trimmed() + QStringLiteral(" #") + QString::number(random.generate() % 100000);
}

void typeNote(frmMain& window, QRandomGenerator& random)
{
    auto* box = window.findChild<TextBox*>(QStringLiteral("txtNote"));
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    const QString note = randomNote(random);
    for (const QChar ch : note) {
        if (ch == QLatin1Char('\n'))
            QTest::keyClick(focus, Qt::Key_Return);
        else
            QTest::keyClicks(focus, QString(ch));
    }
}

void move(frmMain& window, QRandomGenerator& random)
{
    auto* navigator = window.findChild<NavigatorBar*>(QStringLiteral("datMain"));
    switch (random.bounded(4)) {
    case 0:
        navigator->click(NavigatorMove::Next);
        break;
    case 1:
        navigator->click(NavigatorMove::Previous);
        break;
    default:
        window.cmbGoto_Click(int(random.bounded(SectionCount)));
        break;
    }
}

// One edit and one move; says the note before the move ("pending") and,
// once the move is over and the note written, "saved".
void step(frmMain& window, QRandomGenerator& random)
{
    NoteBinding& binding = window.noteBinding();
    if (random.bounded(3) != 0)
        typeNote(window, random);
    const qint64 id = binding.boundId();
    const bool dirty = binding.isDirty();
    if (dirty)
        say("pending " + QByteArray::number(id) + ' ' + binding.text().toUtf8().toHex());
    move(window, random);
    // A move refused, or one that went nowhere (Next on the last section),
    // leaves the note pending.
    if (dirty && !binding.isDirty())
        say("saved " + QByteArray::number(id));
}

void dropOffscreenWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtWarningMsg || !message.contains(QLatin1String("This plugin does not support")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

int runChild(int argc, char* argv[])
{
    qInstallMessageHandler(dropOffscreenWarnings);
    QApplication app(argc, argv);
    QRandomGenerator random(quint32(QByteArray(argv[2]).toUInt()));
    ReportingDialogs dialogs;
    SettingsStore store;
    ProgramSettings settings;
    LoadSettings(store, settings);
    frmMain window(settings, store, dialogs, CurrentDatabaseFolders());
    if (!window.Load())
        return 3;
    window.Start();
    say("ready");
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, &window, [&] { step(window, random); });
    driver.start(0);
    return QApplication::exec();
}

// ---- the parent: rounds, kills and checks

struct Row
{
    QVariant page, roman, body, note;
};

QHash<qint64, Row> readBook(const QString& path, QString& problem)
{
    QHash<qint64, Row> rows;
    // Read and write: a journal left by the kill is rolled back, as the
    // program's next start would.
    SqliteConnection book(path, SQLITE_OPEN_READWRITE);
    if (!book.isOpen()) {
        problem = QStringLiteral("cannot open: ") + SqliteErrorText(book.get());
        return rows;
    }
    {
        SqliteStatement check(book.get(), QStringLiteral("PRAGMA integrity_check"));
        const QString verdict = check.isValid() && check.step() == SQLITE_ROW
                                    ? check.value(0).toString()
                                    : check.error();
        if (verdict != QLatin1String("ok"))
            problem = QStringLiteral("integrity_check: ") + verdict;
    }
    SqliteStatement select(book.get(),
                           QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain"));
    while (select.isValid() && select.step() == SQLITE_ROW)
        rows.insert(select.integer(0),
                    {select.value(1), select.value(2), select.value(3), select.value(4)});
    return rows;
}

QString noteText(const QVariant& note)
{
    return note.isNull() ? QString() : note.toString();
}

struct Round
{
    QStringList lost;      // what went wrong
    int writes = 0;        // notes saved before a completed move
    bool cutShort = false; // the kill came between a note's write and its move's end
};

class CrashTest final
{
public:
    CrashTest(QString home, quint32 seed) : m_home(std::move(home)), m_random(seed)
    {
        m_book = m_home + BookInHome;
    }

    bool prepare(QString& error)
    {
        for (const char* folder : {"/data/orisande/Veldrona", "/config", "/runtime"})
            QDir().mkpath(m_home + QLatin1String(folder));
        QFile::setPermissions(m_home + QStringLiteral("/runtime"), QFileDevice::ReadOwner |
                                                                       QFileDevice::WriteOwner |
                                                                       QFileDevice::ExeOwner);
        error = WriteBook(m_book, SampleBookRows());
        if (!error.isEmpty())
            return false;
        m_original = readBook(m_book, error);
        return error.isEmpty();
    }

    Round round(int number)
    {
        // Now and then today's notes snapshot is taken away, so a kill can
        // meet one being made, and the full copy, so a kill can meet its steps.
        if (m_random.bounded(4) == 0)
            QFile::remove(backupFolder() + QLatin1Char('/') +
                          NotesSnapshotFileName(QDate::currentDate()));
        if (m_random.bounded(4) == 0) {
            for (const BackupFile& copy : HealthyFullCopies(backupFolder())) {
                QFile::remove(copy.path);
                QFile::remove(FullCopyRecordPath(copy.path));
            }
        }
        Round result;
        QByteArray output = runUntilKilled(number);
        QHash<qint64, QString> pending;
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.value(0) == "pending" && words.size() == 3) {
                pending.insert(words[1].toLongLong(),
                               QString::fromUtf8(QByteArray::fromHex(words[2])));
            } else if (words.value(0) == "saved" && words.size() == 2) {
                const qint64 id = words[1].toLongLong();
                m_expected.insert(id, pending.take(id));
                ++result.writes;
            } else if (words.value(0) == "message" && words.size() == 2) {
                result.lost << QStringLiteral("a message: ") +
                                   QString::fromUtf8(QByteArray::fromHex(words[1])).simplified();
            }
        }
        check(pending, result);
        return result;
    }

private:
    QByteArray runUntilKilled(int number)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QString::number(m_random.generate() + number)});
        child.waitForStarted();
        const int killAfter = int(m_random.bounded(LongestRoundMs));
        QElapsedTimer clock;
        clock.start();
        QByteArray output;
        while (clock.elapsed() < killAfter && child.state() == QProcess::Running) {
            child.waitForReadyRead(qMax(1, killAfter - int(clock.elapsed())));
            output += child.readAllStandardOutput();
        }
        child.kill();
        child.waitForFinished();
        output += child.readAllStandardOutput();
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 3)
            output += "\nmessage " + QByteArray("the program did not start").toHex();
        return output;
    }

    void check(const QHash<qint64, QString>& pending, Round& result)
    {
        QString problem;
        const QHash<qint64, Row> now = readBook(m_book, problem);
        if (!problem.isEmpty())
            result.lost << problem;
        if (now.size() != m_original.size())
            result.lost
                << QStringLiteral("%1 rows instead of %2").arg(now.size()).arg(m_original.size());
        for (auto it = m_original.cbegin(); it != m_original.cend(); ++it) {
            const Row row = now.value(it.key());
            if (row.page != it->page || row.roman != it->roman || row.body != it->body)
                result.lost << QStringLiteral("section %1 changed beyond its note").arg(it.key());
            const QString stored = noteText(row.note);
            const QString expected = m_expected.value(it.key(), noteText(it->note));
            if (stored == expected)
                continue;
            if (pending.contains(it.key()) && stored == pending.value(it.key())) {
                m_expected.insert(it.key(), stored); // written, its move cut short
                result.cutShort = true;
                continue;
            }
            result.lost << QStringLiteral("section %1: note \"%2\" where \"%3\" was written")
                               .arg(it.key())
                               .arg(stored.left(40).simplified(), expected.left(40).simplified());
        }
        // Every backup that has its name is whole: a kill never leaves half a one.
        const QString snapshot =
            backupFolder() + QLatin1Char('/') + NotesSnapshotFileName(QDate::currentDate());
        if (QFile::exists(snapshot) && !ReadNotesSnapshot(snapshot))
            result.lost << QStringLiteral("today's notes snapshot does not match its checksum");
        const QStringList copies =
            QDir(backupFolder()).entryList({QStringLiteral("Veldrona-full-*.mdb")}, QDir::Files);
        for (const QString& name : copies) {
            const QString copy = backupFolder() + QLatin1Char('/') + name;
            if (!ReadFullCopyRecord(FullCopyRecordPath(copy)))
                result.lost << QStringLiteral("the full copy %1 has no record").arg(name);
            QString backupProblem;
            readBook(copy, backupProblem);
            if (!backupProblem.isEmpty())
                result.lost << QStringLiteral("the full copy %1: ").arg(name) + backupProblem;
        }
        if (!HealthyFullCopies(backupFolder()).isEmpty())
            ++m_roundsWithFullCopy;
    }

public:
    int roundsWithFullCopy() const { return m_roundsWithFullCopy; }

private:
    QString backupFolder() const { return BackupFolder(m_home + QStringLiteral("/data/orisande")); }

    QString m_home;
    QString m_book;
    QRandomGenerator m_random;
    QHash<qint64, Row> m_original;
    QHash<qint64, QString> m_expected; // notes written before a completed move
    int m_roundsWithFullCopy = 0;
};

int runParent(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 200;
    const quint32 seed = argc > 2 ? quint32(QByteArray(argv[2]).toUInt()) : 1;
    QTemporaryDir home;
    CrashTest test(home.path(), seed);
    QString error;
    if (!home.isValid() || !test.prepare(error)) {
        std::fprintf(stderr, "cannot prepare the book: %s\n", qPrintable(error));
        return 1;
    }
    int survived = 0;
    int writes = 0;
    int cutShort = 0;
    for (int n = 1; n <= rounds; ++n) {
        const Round result = test.round(n);
        writes += result.writes;
        cutShort += result.cutShort ? 1 : 0;
        if (result.lost.isEmpty())
            ++survived;
        for (const QString& what : result.lost)
            std::printf("round %d: %s\n", n, qPrintable(what));
    }
    std::printf("%d of %d rounds survived (seed %u): %d notes written before completed moves, "
                "%d kills between a note's write and the end of its move, %d rounds ended with "
                "a verified full copy\n",
                survived, rounds, seed, writes, cutShort, test.roundsWithFullCopy());
    return survived == rounds ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    return runParent(argc, argv);
}
