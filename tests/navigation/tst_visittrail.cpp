// The reading trail's visits without a window: where Back and Forward lead,
// what paging does to a visit, what a new jump keeps, and the history file.
#include "navigation/VisitTrail.h"
#include "shell/HistoryFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace orisande;

namespace {

// Checks a reading trail by playing short scripts of steps on it, and the history file by writing
// and reading real files in temporary folders. run() plays a script on a VisitTrail and reports
// the section shown after each step; visitList() prints the visits the trail then holds, so a test
// sees both where the reader stands and what is remembered. Places and times are the same on each
// call, which lets whole visits be compared after a round trip through HistoryFile.
VisitPlace at(qint64 section)
{
    // Everything follows from the section number: section 5 gives "S5" and 3 + 2 * 4 = 11.
    return {section, QStringLiteral("S%1").arg(section), 3 + 2 * (section - 1)};
}

const QDateTime When(QDate(2027, 1, 1), QTime(12, 0));

bool everywhere(qint64)
{
    return true;
}

// Runs a script of steps on a trail: "j5" jumps to 5, "p6" pages to 6 from
// where the reader is, "b" Back, "f" Forward. Returns the sections shown
// after each step, as text.
QString run(VisitTrail& trail, const QString& script, const VisitTrail::Reachable& reachable)
{
    QStringList shown;
    // Each call starts at section 1 again, whatever the trail already holds. The value matters to
    // a "p" step, which pages from it, and to a Back or Forward that finds nothing, which shows
    // it.
    qint64 here = 1;
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QChar kind = step.at(0);
        if (kind == QLatin1Char('j')) {
            here = step.mid(1).toLongLong();
            trail.jumped(at(here), When, false);
        } else if (kind == QLatin1Char('p')) {
            const qint64 to = step.mid(1).toLongLong();
            trail.paged(at(here), at(to), When, false);
            here = to;
        } else {
            const std::optional<Visit> visit =
                kind == QLatin1Char('b') ? trail.back(reachable) : trail.forward(reachable);
            // A step that finds no visit leaves the section as it was, so it appears as a repeated
            // number. A visit that is found is shown where it ended, not where it began.
            if (visit)
                here = visit->ended.section;
        }
        shown << QString::number(here);
    }
    return shown.join(QLatin1Char(' '));
}

QString visitList(const VisitTrail& trail)
{
    QStringList list;
    for (const Visit& visit : trail.visits())
        list << QStringLiteral("%1-%2").arg(visit.began.section).arg(visit.ended.section);
    return list.join(QLatin1Char(' '));
}

} // namespace

class VisitTrailTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }

    void walks_data()
    {
        // walks() fetches the columns by these names and types. "shown" holds one number for each
        // step of the script, "visits" the list left at the end.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("visits");
        // Paging to 6 and 7 extends the visit begun at 5 and adds none, so Back from 20 leads to
        // 7.
        QTest::newRow("back shows where the previous visit ended") << "j5 p6 p7 j20 b"
                                                                   << "5 6 7 20 7"
                                                                   << "5-7 20-20";
        QTest::newRow("back at the first visit stays") << "j5 b b"
                                                       << "5 5 5"
                                                       << "5-5";
        QTest::newRow("forward after back") << "j5 j9 j12 b b f f f"
                                            << "5 9 12 9 5 9 12 12"
                                            << "5-5 9-9 12-12";
        // At 5, after two steps Back, the reader jumps to 30. Visits 9 and 12 stay in the list but
        // are off the path: Forward finds nothing beyond 30, and Back leads to 5 rather than 12.
        QTest::newRow("a jump after back keeps every visit, forward follows the new path")
            << "j5 j9 j12 b b j30 f b"
            << "5 9 12 9 5 30 30 5"
            << "5-5 9-9 12-12 30-30";
        // Back shows 6, the end of visit 5-6. Paging on to 8 must not turn that visit into 5-8; it
        // adds 6-8, and Back from there returns to 6.
        QTest::newRow("paging after back begins a new visit and rewrites none") << "j5 p6 j9 b p8 b"
                                                                                << "5 6 9 6 8 6"
                                                                                << "5-6 9-9 6-8";
        // No jump has made a visit yet, so the first one takes its beginning from the place paged
        // from, section 1.
        QTest::newRow("paging at the start begins a visit where the page was") << "p2 p3"
                                                                               << "2 3"
                                                                               << "1-3";
    }
    void walks()
    {
        QFETCH(QString, script);
        QFETCH(QString, shown);
        QFETCH(QString, visits);
        VisitTrail trail;
        QCOMPARE(run(trail, script, everywhere), shown);
        QCOMPARE(visitList(trail), visits);
    }

    void backSkipsWhatTheQueryExcludes()
    {
        VisitTrail trail;
        run(trail, QStringLiteral("j5 j8 j9 j12"), everywhere);
        // The trail is 5, 8, 9, 12 and stands at 12. Two neighbouring sections are excluded, so a
        // single step has to pass over both.
        const auto noEight = [](qint64 section) { return section != 8 && section != 9; };
        QVERIFY(trail.canGoBack(noEight));
        // A Back that found nothing would give "1" here, the section run() starts from.
        QCOMPARE(run(trail, QStringLiteral("b"), noEight), QStringLiteral("5"));
        QVERIFY(!trail.canGoBack(noEight));
        QVERIFY(trail.canGoForward(noEight));
        QCOMPARE(run(trail, QStringLiteral("f"), noEight), QStringLiteral("12"));
        const auto nothing = [](qint64) { return false; };
        QVERIFY(!trail.canGoBack(nothing));
        QVERIFY(!trail.back(nothing));
    }

    void restoredTrailLeadsBackToWhereTheLastRunEnded()
    {
        VisitTrail first;
        run(first, QStringLiteral("j5 p6 j40 p41"), everywhere);
        VisitTrail second(first.visits());
        // Visits handed to the constructor are only history: none of them is current, so the first
        // Back leads to the end of the newest, 40-41, instead of past it.
        QVERIFY(!second.hasCurrentVisit());
        QVERIFY(!second.canGoForward(everywhere));
        QCOMPARE(run(second, QStringLiteral("b b f"), everywhere), QStringLiteral("41 6 41"));
        // A new visit goes on from the old ones.
        second.jumped(at(70), When, false);
        // Numbers go on rising from the restored visits instead of starting again.
        QVERIFY(second.visits().constLast().number > first.visits().constLast().number);
    }

    void keepsTheNewestVisits()
    {
        VisitTrail trail;
        // The remainder keeps sections within 1 to 165, and successive jumps always differ: 164
        // gives section 165, 165 gives section 1.
        for (int n = 1; n <= VisitTrail::Kept + 20; ++n)
            trail.jumped(at(n % 165 + 1), When, false);
        QCOMPARE(trail.visits().size(), VisitTrail::Kept);
        // Visits are numbered from 1 and the 20 oldest were dropped.
        QCOMPARE(trail.visits().constFirst().number, quint64(21));
        int steps = 0;
        while (trail.back(everywhere))
            ++steps;
        // The newest visit is the current one, so there is one step fewer than there are visits.
        QCOMPARE(steps, VisitTrail::Kept - 1);
    }

    void historyFileRoundTrip()
    {
        QTemporaryDir home;
        // The folder "orisande" does not exist yet: write() has to create it, with the mode
        // checked below.
        const QString path = home.filePath(QStringLiteral("orisande/history"));
        VisitTrail trail;
        run(trail, QStringLiteral("j5 p6 j40"), everywhere);
        Visit withQuery = trail.visits().constLast();
        HistoryFile ours(path, QStringLiteral("/books/a.mdb"));
        QVERIFY(ours.read().visits.isEmpty());
        QCOMPARE(ours.write(trail.visits()), QString());

        // Another book's history in the same file is kept and not shown.
        HistoryFile other(path, QStringLiteral("/books/b.mdb"));
        QVERIFY(other.read().visits.isEmpty());
        // One visit here against two for the first book, so a mix-up of the histories would show.
        QCOMPARE(other.write({withQuery}), QString());
        // A new object has to take the visits from the disk, not from what an earlier one may
        // hold.
        HistoryFile again(path, QStringLiteral("/books/a.mdb"));
        const HistoryFile::Reading reading = again.read();
        QCOMPARE(reading.notice, QString());
        QCOMPARE(reading.visits, trail.visits());
        QCOMPARE(HistoryFile(path, QStringLiteral("/books/b.mdb")).read().visits,
                 QVector<Visit>{withQuery});

        struct stat file = {};
        struct stat folder = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &file), 0);
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder), 0);
        // The mask drops the file type bits that st_mode also carries.
        QCOMPARE(file.st_mode & 0777, mode_t(0600));
        QCOMPARE(folder.st_mode & 0777, mode_t(0700));
    }

    void emptyHistoryIsNoHistory()
    {
        // The heading line alone is a valid history without visits; contents without even that
        // line are an error.
        QCOMPARE(ParseHistory("Orisande reading history 1\n", QStringLiteral("/a")).error,
                 QString());
        QVERIFY(!ParseHistory("", QStringLiteral("/a")).error.isEmpty());
    }

    void unusableFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("why");
        QTest::newRow("not a history") << QByteArray("\x89PNG\r\n") << "not a reading history";
        QTest::newRow("newer format")
            << QByteArray("Orisande reading history 2\nbook\tx\n") << "another format";
        QTest::newRow("damaged line")
            << QByteArray("Orisande reading history 1\nbook\t/books/a.mdb\nvisit\t1\tgarbage\n")
            << "damaged";
        // The last line lacks its line break, which marks the file as incomplete.
        QTest::newRow("cut short")
            << QByteArray("Orisande reading history 1\nbook\t/bo") << "middle of a line";
    }
    void unusableFileIsSetAside()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, why);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("history"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // Closing flushes the buffered bytes; until then read() might not find them.
        file.close();

        HistoryFile history(path, QStringLiteral("/books/a.mdb"));
        const HistoryFile::Reading reading = history.read();
        QVERIFY(reading.visits.isEmpty());
        QVERIFY2(reading.notice.contains(why), qPrintable(reading.notice));
        QVERIFY(!QFileInfo::exists(path));
        // The end of the new name is not fixed, so a pattern finds it.
        const QStringList aside =
            QDir(home.path()).entryList({QStringLiteral("history.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(home.filePath(aside.constFirst()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), contents);
        QVERIFY2(reading.notice.contains(aside.constFirst()), qPrintable(reading.notice));
        // The next write begins a new file; the one set aside stays as it was.
        QCOMPARE(history.write({Visit{1, at(3), at(4), When, false}}), QString());
        QCOMPARE(HistoryFile(path, QStringLiteral("/books/a.mdb")).read().visits.size(), 1);
    }
};

QTEST_GUILESS_MAIN(VisitTrailTest)
#include "tst_visittrail.moc"
