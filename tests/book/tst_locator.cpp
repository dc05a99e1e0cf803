/*
 * Checks how a book database is looked up: which paths are candidates, in which order, and which
 * name is used when no candidate exists. The path tests pass invented folders to
 * DatabaseCandidates and DefaultDatabaseName; others place small files in a temporary
 * CandidateTree and compare the pick of ChooseDatabaseName. One candidate is a bare file name, so
 * the process's working directory is shared state: tests change it, and init and cleanup save and
 * restore it around each run. The last two tests use the real folders of the running executable
 * and so depend on where it was built.
 */
#include "book/file/DatabaseLocator.h"
#include "common/FileExists.h"
#include "support/FoundationPermissions.h"
#include "support/RequiredCapability.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace orisande;

namespace {

// A fresh tree per test: user/, app/ and work/ (the working directory).
struct CandidateTree
{
    // Owns the directory on disk and removes it when the tree goes out of scope, so the paths in
    // folders are usable only while the tree lives.
    QTemporaryDir root;
    DatabaseFolders folders;

    CandidateTree()
    {
        folders.userDataFolder = root.filePath(QStringLiteral("user"));
        folders.appDataFolder = root.filePath(QStringLiteral("app"));
        folders.workingDirectory = root.filePath(QStringLiteral("work"));
        for (const QString& folder :
             {folders.userDataFolder, folders.appDataFolder, folders.workingDirectory})
            QDir().mkpath(folder);
    }

    // Places a book at candidate n (1-based); 3 and 4 both mean work/.
    bool placeBook(int n) const
    {
        // Candidate 3 is a bare name and would resolve against the current directory, which is not
        // yet work/ when books are placed, so its full path is spelled out. Other numbers index
        // the list from zero: n = 10 takes at(9), the pirsel folder under app/.
        const QString path = n == 3 ? folders.workingDirectory + QStringLiteral("/Veldrona.mdb")
                                    : DatabaseCandidates(folders).at(n - 1);
        // Opening a file for writing does not create missing folders, and candidates such as
        // user/korvat/Veldrona/ lie below the three made by the constructor.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("book") == 4;
    }
};

} // namespace

class TestLocator final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void candidatesInTheirOrder();
    void workingDirectoryIsTrimmedOfBlanks();
    void folderEndingInASlashIsNotDoubled();
    void defaultNameIsCandidateSixInCapitals();

    void choosesTheFirstCandidateThatExists_data();
    void choosesTheFirstCandidateThatExists();
    void workingDirectoryWithTrailingBlankFallsToCandidateFour();
    void aLockedBookCountsAsPresent();

    void currentFoldersOfThisRun();
    void theBuildTreeHoldsTheSampleBookAtCandidateTwo();

private:
    // Saved by init and restored by cleanup around each test function and each data row. Without
    // the restore, a later test would start in a temporary directory that has already been
    // deleted.
    QString m_previousDirectory;
};

void TestLocator::initTestCase()
{
    test::PrepareTestEnvironment();
}

void TestLocator::init()
{
    m_previousDirectory = QDir::currentPath();
}

void TestLocator::cleanup()
{
    QDir::setCurrent(m_previousDirectory);
}

void TestLocator::candidatesInTheirOrder()
{
    const DatabaseFolders folders{QStringLiteral("/home/r/.local/share/orisande"),
                                  QStringLiteral("/usr/share/orisande"),
                                  QStringLiteral("/home/r/books")};
    const QStringList expected = {
        QStringLiteral("/home/r/.local/share/orisande/Veldrona/Veldrona.mdb"),
        QStringLiteral("/usr/share/orisande/Veldrona/Veldrona.mdb"),
        QStringLiteral("Veldrona.mdb"),
        QStringLiteral("/home/r/books/Veldrona.mdb"),
        QStringLiteral("/home/r/.local/share/orisande/korvat/Veldrona/Veldrona.mdb"),
        QStringLiteral("/usr/share/orisande/korvat/Veldrona/Veldrona.mdb"),
        QStringLiteral("/home/r/.local/share/orisande/mendalo/Veldrona/Veldrona.mdb"),
        QStringLiteral("/usr/share/orisande/mendalo/Veldrona/Veldrona.mdb"),
        QStringLiteral("/home/r/.local/share/orisande/pirsel/Veldrona/Veldrona.mdb"),
        QStringLiteral("/usr/share/orisande/pirsel/Veldrona/Veldrona.mdb"),
    };
    QCOMPARE(DatabaseCandidates(folders), expected);
}

void TestLocator::workingDirectoryIsTrimmedOfBlanks()
{
    const DatabaseFolders folders{QStringLiteral("/u"), QStringLiteral("/a"),
                                  QStringLiteral("  /srv/my books  ")};
    // Index 3 is candidate 4, the full path in the working directory. Blanks at both ends go, but
    // the one inside "my books" has to stay.
    QCOMPARE(DatabaseCandidates(folders).at(3), QStringLiteral("/srv/my books/Veldrona.mdb"));
}

void TestLocator::folderEndingInASlashIsNotDoubled()
{
    // The root folder is the edge case: with its slash taken off nothing is left, and the result
    // must still be the absolute path /Veldrona.mdb, neither a bare name nor one with two slashes.
    const DatabaseFolders folders{QStringLiteral("/u/"), QStringLiteral("/a/"),
                                  QStringLiteral("/")};
    const QStringList candidates = DatabaseCandidates(folders);
    QCOMPARE(candidates.at(0), QStringLiteral("/u/Veldrona/Veldrona.mdb"));
    QCOMPARE(candidates.at(3), QStringLiteral("/Veldrona.mdb"));
    QCOMPARE(candidates.at(9), QStringLiteral("/a/pirsel/Veldrona/Veldrona.mdb"));
}

void TestLocator::defaultNameIsCandidateSixInCapitals()
{
    // The folder has mixed case on purpose: Orisande must keep its spelling while the part added
    // below it turns to capitals.
    const DatabaseFolders folders{QStringLiteral("/u"), QStringLiteral("/opt/Orisande/share"),
                                  QStringLiteral("/w")};
    QCOMPARE(DefaultDatabaseName(folders),
             QStringLiteral("/opt/Orisande/share/KORVAT/VELDRONA/VELDRONA.MDB"));
    // The same rule worked out from candidate 6: the first 19 characters, /opt/Orisande/share, are
    // kept and the rest, /korvat/Veldrona/Veldrona.mdb, is put in capitals.
    const QString app = folders.appDataFolder;
    QCOMPARE(DefaultDatabaseName(folders),
             app + DatabaseCandidates(folders).at(5).mid(app.size()).toUpper());
}

void TestLocator::choosesTheFirstCandidateThatExists_data()
{
    // Candidate numbers are 1-based. The books are created in the listed order, so rows such as
    // {2, 1} and {9, 7, 10} show that the lowest candidate number wins, not the book made first.
    QTest::addColumn<QList<int>>("books");
    QTest::addColumn<int>("chosen"); // 0: the default name
    QTest::newRow("only in the working directory: the bare name") << QList<int>{3} << 3;
    QTest::newRow("candidate 1 beats the working directory") << QList<int>{1, 3} << 1;
    QTest::newRow("the installed folder beats the working directory") << QList<int>{2, 3} << 2;
    QTest::newRow("the working directory beats korvat") << QList<int>{3, 5} << 3;
    QTest::newRow("the reader's folder beats the installed one") << QList<int>{2, 1} << 1;
    QTest::newRow("only candidate 10") << QList<int>{10} << 10;
    QTest::newRow("mendalo of the reader before pirsel") << QList<int>{9, 7, 10} << 7;
    QTest::newRow("nothing anywhere: the default name") << QList<int>{} << 0;
}

void TestLocator::choosesTheFirstCandidateThatExists()
{
    QFETCH(QList<int>, books);
    QFETCH(int, chosen);
    CandidateTree tree;
    QVERIFY(tree.root.isValid());
    for (int n : books)
        QVERIFY(tree.placeBook(n));
    // The bare name of candidate 3 can be found only from inside work/, so this has to come before
    // the choice is made.
    QVERIFY(QDir::setCurrent(tree.folders.workingDirectory));

    const QString name = ChooseDatabaseName(tree.folders);
    // Chosen 3 maps to index 2, the bare name. Candidate 4 names the same file, so getting the
    // bare name back also shows that 3 is tried before 4.
    const QString expected = chosen == 0 ? DefaultDatabaseName(tree.folders)
                                         : DatabaseCandidates(tree.folders).at(chosen - 1);
    QCOMPARE(name, expected);
    if (chosen == 3)
        QCOMPARE(name, QStringLiteral("Veldrona.mdb"));
    // The final check of the loader asks again for the name as chosen.
    QCOMPARE(FileExists(name), chosen != 0);
}

void TestLocator::workingDirectoryWithTrailingBlankFallsToCandidateFour()
{
    // The working directory "work " holds no book; trimmed, it names "work",
    // which does: the bare name fails and the trimmed path wins.
    CandidateTree tree;
    QVERIFY(tree.placeBook(3));
    const QString blankNamed = tree.folders.workingDirectory + QLatin1Char(' ');
    QVERIFY(QDir().mkpath(blankNamed));
    QVERIFY(QDir::setCurrent(blankNamed));
    DatabaseFolders folders = tree.folders;
    folders.workingDirectory = QDir::currentPath();
    // Guards the setup: if the blank were lost on the way, the current directory would not differ
    // from the trimmed one and the test would prove nothing.
    QVERIFY(folders.workingDirectory.endsWith(QLatin1Char(' ')));
    QCOMPARE(ChooseDatabaseName(folders),
             tree.folders.workingDirectory + QStringLiteral("/Veldrona.mdb"));
}

void TestLocator::aLockedBookCountsAsPresent()
{
    CandidateTree tree;
    QVERIFY(tree.placeBook(1));
    // A second, readable book at candidate 2 is what a lookup would fall through to if it asked
    // whether a file can be opened instead of whether it exists.
    QVERIFY(tree.placeBook(2));
    const QString first = DatabaseCandidates(tree.folders).at(0);
    QVERIFY(::chmod(QFile::encodeName(first).constData(), 0) == 0);
    for (const QString& folder :
         {tree.root.path(), tree.folders.userDataFolder, tree.folders.userDataFolder + "/Veldrona"})
        QVERIFY(test::EnforcedFilePermissions::AllowOthersIn(folder));
    QVERIFY(QDir::setCurrent(tree.folders.workingDirectory));

    // Declared outside the block so that the comparison runs after the enforced permissions have
    // ended.
    QString name;
    {
        const test::EnforcedFilePermissions enforced;
        ORISANDE_REQUIRE_CAPABILITY(
            enforced.active(),
            "running as root without CAP_SETUID: permission bits cannot be enforced");
        // Shows that the lock really holds here; root would otherwise open the file in spite of
        // mode 0, and the choice below would say nothing about locked books.
        QVERIFY(!QFile(first).open(QIODevice::ReadOnly));
        name = ChooseDatabaseName(tree.folders);
    }
    QCOMPARE(name, first);
}

void TestLocator::currentFoldersOfThisRun()
{
    const DatabaseFolders folders = CurrentDatabaseFolders();
    QCOMPARE(folders.userDataFolder,
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/orisande"));
    // Keeps the run inside the test home, away from the data of the user who runs it.
    QVERIFY(folders.userDataFolder.startsWith(test::TestHome()));
    // For an executable in build/bin the path build/bin/.. is cleaned to build, giving
    // build/share/orisande with no dots left in it.
    QCOMPARE(folders.appDataFolder,
             QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/..")) +
                 QStringLiteral("/share/orisande"));
    QVERIFY(!folders.appDataFolder.contains(QStringLiteral("..")));
    QCOMPARE(folders.workingDirectory, QDir::currentPath());
}

void TestLocator::theBuildTreeHoldsTheSampleBookAtCandidateTwo()
{
    // Tests run from build/bin like the program, so the sample book the build
    // makes (build/share/orisande/Veldrona/Veldrona.mdb) is the installed one.
    const QString installed = DatabaseCandidates(CurrentDatabaseFolders()).at(1);
    QVERIFY2(FileExists(installed), qPrintable(installed));
    // The comparison is skipped when the variable is unset. Canonical paths are compared so that a
    // symbolic link on either side does not make the same file look different.
    const QString buildDir = qEnvironmentVariable("ORISANDE_BUILD_DIR");
    if (!buildDir.isEmpty())
        QCOMPARE(QFileInfo(installed).canonicalFilePath(),
                 QFileInfo(buildDir + QStringLiteral("/share/orisande/Veldrona/Veldrona.mdb"))
                     .canonicalFilePath());
}

// Supplies a core application without a GUI, which applicationDirPath needs. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLocator)
#include "tst_locator.moc"
