/*
 * Checks the shared helpers for file presence, Windows-1252 text, colours, twips and line breaks
 * against expected results. main() describes a simulated screen to Qt before the application
 * object exists, then hands one TestCommon to QTest, which runs a slot once per row when a slot of
 * the same name ending in _data supplies a table. The tables for file presence rely on m_dir,
 * which initTestCase() fills before the tests run. Twips helpers called without a DPI take it from
 * that simulated screen, so their results depend on main().
 */
#include "common/Cp1252.h"
#include "common/FileExists.h"
#include "common/HighlightColour.h"
#include "common/LineBreaks.h"
#include "common/Twips.h"
#include "support/Cp1252Text.h"
#include "support/FileContents.h"
#include "support/FoundationPermissions.h"
#include "support/RequiredCapability.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using orisande::test::WriteFileBytes;

using namespace orisande;

namespace {

// The whole program runs on a 192 DPI screen here, so the screen-based twips
// helpers can be told apart from the 96 DPI fallback.
constexpr double ScreenDpi = 192.0;

} // namespace

class TestCommon final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void fileExists_data();
    void fileExists();
    void fileExistsWhenReadingIsRefused();
    void fileExistsDoesNotBlockOnANamedPipe();

    void cp1252RoundTripsEveryByte();
    void cp1252AgreesWithTheSystemCodec();
    void cp1252Characters_data();
    void cp1252Characters();
    void cp1252UnrepresentableBecomesQuestionMark_data();
    void cp1252UnrepresentableBecomesQuestionMark();
    void highlightStandsApartAndKeepsTheTextReadable_data();
    void highlightStandsApartAndKeepsTheTextReadable();
    void contrastRatios_data();
    void contrastRatios();

    void twipsAtExplicitDpi_data();
    void twipsAtExplicitDpi();
    void twipsFollowTheScreen();

    void lineBreaksBecomeCrLf_data();
    void lineBreaksBecomeCrLf();

private:
    // Created with the test object, before initTestCase() runs, and deleted with all it holds when
    // that object goes at the end of main().
    QTemporaryDir m_dir;
};

void TestCommon::initTestCase()
{
    test::PrepareTestEnvironment();
    QVERIFY(m_dir.isValid());
    QVERIFY(WriteFileBytes(m_dir.filePath(QStringLiteral("book.mdb")), "some bytes"));
    QVERIFY(WriteFileBytes(m_dir.filePath(QStringLiteral("empty.txt")), {}));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
}

void TestCommon::fileExists_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");
    const QString dir = m_dir.path();
    QTest::newRow("a readable file") << dir + QStringLiteral("/book.mdb") << true;
    QTest::newRow("an empty file") << dir + QStringLiteral("/empty.txt") << true;
    QTest::newRow("a missing file") << dir + QStringLiteral("/missing.mdb") << false;
    QTest::newRow("a file in a missing folder")
        << dir + QStringLiteral("/nowhere/book.mdb") << false;
    // Here a parent in the path exists but is a regular file, which the system reports differently
    // from a missing folder; the answer must still be false.
    QTest::newRow("a file below a file") << dir + QStringLiteral("/book.mdb/book.mdb") << false;
    QTest::newRow("a folder") << dir + QStringLiteral("/folder") << false;
    QTest::newRow("a folder with a trailing slash") << dir + QStringLiteral("/folder/") << false;
    QTest::newRow("an empty path") << QString() << false;
    QTest::newRow("a relative path to a file") << QStringLiteral("book.mdb") << true;
}

// The relative row holds only while the working directory is m_dir. The answer is kept in a
// variable and the old directory restored before QCOMPARE, because a failing QCOMPARE returns at
// once and would leave later tests in the wrong directory.
void TestCommon::fileExists()
{
    QFETCH(QString, path);
    QFETCH(bool, exists);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const bool answer = FileExists(path);
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(answer, exists);
}

void TestCommon::fileExistsWhenReadingIsRefused()
{
    // A file whose opening is refused is one another program holds: present.
    // A folder that may not be listed is still not a file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // QTemporaryDir creates its folder for the owner alone, so a check made as another user would
    // stop at the folder and say nothing about the locked file.
    QVERIFY(test::EnforcedFilePermissions::AllowOthersIn(dir.path()));
    const QString locked = dir.filePath(QStringLiteral("locked.mdb"));
    const QString closedFolder = dir.filePath(QStringLiteral("closed"));
    QVERIFY(WriteFileBytes(locked, "book"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("closed")));
    QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0) == 0);
    QVERIFY(::chmod(QFile::encodeName(closedFolder).constData(), 0) == 0);

    // Each start value is the opposite of what the test expects, so a result that is never set
    // fails the checks below.
    bool lockedExists = false;
    bool folderExists = true;
    bool readable = true;
    {
        const test::EnforcedFilePermissions enforced;
        ORISANDE_REQUIRE_CAPABILITY(
            enforced.active(),
            "running as root without CAP_SETUID: permission bits cannot be enforced");
        // Opening the file directly shows that mode 0 really bites here. If this open succeeded, a
        // true from FileExists() would prove nothing about refused files.
        QFile probe(locked);
        readable = probe.open(QIODevice::ReadOnly);
        lockedExists = FileExists(locked);
        folderExists = FileExists(closedFolder);
    }
    ::chmod(QFile::encodeName(closedFolder).constData(), 0700);
    // The results are checked only now, after the folder's mode is back to 0700. A failing check
    // returns from the function, and inside the block that would leave a folder that QTemporaryDir
    // cannot list when it cleans up.
    QVERIFY2(!readable, "the file was expected to refuse reading");
    QVERIFY(lockedExists);
    QVERIFY(!folderExists);
}

void TestCommon::fileExistsDoesNotBlockOnANamedPipe()
{
    // mkfifo() fails when the name is taken, so initTestCase() must not create anything called
    // "pipe".
    const QString pipe = m_dir.filePath(QStringLiteral("pipe"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    // Returning at all is the first point: a blocking open would wait for a
    // writer. A pipe is no file: it is passed over, as a folder is.
    QVERIFY(!FileExists(pipe));
}

// Getting all 256 bytes back requires one character per byte and no two bytes sharing a character.
// The bytes that Windows-1252 leaves undefined are included, so they may not collapse into one
// replacement character.
void TestCommon::cp1252RoundTripsEveryByte()
{
    QByteArray everyByte;
    for (int byte = 0; byte <= 0xFF; ++byte)
        everyByte.append(char(byte));
    const QString text = test::DecodeCp1252(everyByte);
    QCOMPARE(text.size(), 256);
    QCOMPARE(test::EncodeCp1252(text), everyByte);
}

void TestCommon::cp1252AgreesWithTheSystemCodec()
{
    QStringDecoder system("windows-1252");
    ORISANDE_REQUIRE_CAPABILITY(system.isValid(), "no windows-1252 codec in this Qt build");
    // One byte is decoded at a time so that a failure names the byte in hexadecimal, as in 9f.
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const QByteArray one(1, char(byte));
        const QString expected = system.decode(one);
        QVERIFY2(test::DecodeCp1252(one) == expected, qPrintable(QString::number(byte, 16)));
    }
}

void TestCommon::cp1252Characters_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("byte");
    QTest::newRow("euro sign") << QStringLiteral("\u20ac") << 0x80;
    QTest::newRow("left double quote") << QStringLiteral("\u201c") << 0x93;
    QTest::newRow("right double quote") << QStringLiteral("\u201d") << 0x94;
    QTest::newRow("right single quote") << QStringLiteral("\u2019") << 0x92;
    QTest::newRow("en dash") << QStringLiteral("\u2013") << 0x96;
    QTest::newRow("y with diaeresis") << QStringLiteral("\u0178") << 0x9F;
    // A byte without an assigned character stands for the control character of the same number, in
    // both directions. U+0080 is different: byte 0x80 belongs to the euro sign, so a row of the
    // next table expects a question mark for it.
    QTest::newRow("undefined 0x81 as itself") << QStringLiteral("\u0081") << 0x81;
    QTest::newRow("no-break space") << QStringLiteral("\u00a0") << 0xA0;
    QTest::newRow("e acute") << QStringLiteral("\u00e9") << 0xE9;
    QTest::newRow("a acute") << QStringLiteral("\u00e1") << 0xE1;
    QTest::newRow("y diaeresis small") << QStringLiteral("\u00ff") << 0xFF;
    QTest::newRow("apostrophe") << QStringLiteral("'") << 0x27;
}

void TestCommon::cp1252Characters()
{
    QFETCH(QString, character);
    QFETCH(int, byte);
    QCOMPARE(test::EncodeCp1252(character), QByteArray(1, char(byte)));
    QCOMPARE(test::DecodeCp1252(QByteArray(1, char(byte))), character);
}

void TestCommon::cp1252UnrepresentableBecomesQuestionMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("replaced");
    QTest::newRow("a with macron") << QStringLiteral("b\u0101d") << QByteArray("b?d") << 1;
    QTest::newRow("C1 control whose byte holds the euro")
        << QStringLiteral("\u0080") << QByteArray("?") << 1;
    QTest::newRow("Greek") << QStringLiteral("\u03b1\u03b2") << QByteArray("??") << 2;
    QTest::newRow("a character outside the BMP is one question mark")
        << QStringLiteral("x\U0001F600y") << QByteArray("x?y") << 1;
    QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) << QByteArray("?") << 1;
    QTest::newRow("mixed with representable")
        << QStringLiteral("caf\u00e9 \u2013 \u4e2d") << QByteArray("caf\xe9 \x96 ?") << 1;
    QTest::newRow("a question mark of the text is not counted")
        << QStringLiteral("why? \u03c9?") << QByteArray("why? ??") << 1;
    // The expected bytes are split into two literals because a hex escape takes every hex digit
    // that follows. Written in one piece, \x91Bah would be read as \x91Ba and then h.
    QTest::newRow("nothing to replace")
        << QStringLiteral("\u20ac \u2018Bah\u00e1\u2019\u00ed\u2019")
        << QByteArray("\x80 \x91"
                      "Bah\xe1\x92\xed\x92")
        << 0;
}

void TestCommon::cp1252UnrepresentableBecomesQuestionMark()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(int, replaced);
    QCOMPARE(test::EncodeCp1252(text), bytes);
    const Cp1252Encoding counted = EncodeCp1252Counting(text);
    QCOMPARE(counted.bytes, bytes);
    QCOMPARE(counted.replaced, replaced);
}

void TestCommon::highlightStandsApartAndKeepsTheTextReadable_data()
{
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<double>("textContrast"); // the least the text keeps on the highlight
    // The reader's default colours, the settings' 0xBBGGRR values.
    QTest::newRow("default: white on blue") << QColor(Qt::blue) << QColor(Qt::white) << 4.5;
    QTest::newRow("light: black on white") << QColor(Qt::white) << QColor(Qt::black) << 4.5;
    QTest::newRow("light: navy on cream") << QColor(255, 250, 230) << QColor(0, 0, 128) << 4.5;
    QTest::newRow("dark: yellow on black") << QColor(Qt::black) << QColor(Qt::yellow) << 4.5;
    // Colours the reader made hard to read stay as readable as they were.
    QTest::newRow("grey on grey") << QColor(128, 128, 128) << QColor(150, 150, 150) << 1.0;
    QTest::newRow("text the colour of the page") << QColor(Qt::white) << QColor(Qt::white) << 1.0;
}

// The highlight must stand out from the page and still carry the text. A contrast ratio is 1.0 for
// equal colours and never lower, so the rows with 1.0 put their weight on the first check. The
// last check needs room between page and text: white on blue, at 8.59, is tested, while the two
// greys, at about 1.3, are left out, and for equal colours no highlight could meet it.
void TestCommon::highlightStandsApartAndKeepsTheTextReadable()
{
    QFETCH(QColor, back);
    QFETCH(QColor, text);
    QFETCH(double, textContrast);
    const QColor highlight = HighlightColour(back, text);
    QVERIFY2(ContrastRatio(highlight, back) >= HighlightContrast,
             qPrintable(highlight.name() + QStringLiteral(" on ") + back.name()));
    QVERIFY2(ContrastRatio(text, highlight) >= textContrast,
             qPrintable(text.name() + QStringLiteral(" on ") + highlight.name()));
    // Soft: it lies between the two colours, never beyond the text colour.
    if (ContrastRatio(back, text) >= 3.0)
        QVERIFY(ContrastRatio(highlight, back) < ContrastRatio(text, back));
}

void TestCommon::contrastRatios_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black and white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("the same colour") << QColor(Qt::blue) << QColor(Qt::blue) << 1.0;
    QTest::newRow("white on blue") << QColor(Qt::white) << QColor(Qt::blue) << 8.59;
    QTest::newRow("order does not matter") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
}

// The ratio is (lighter + 0.05) / (darker + 0.05) over relative luminance. Blue has a luminance of
// 0.0722, so white on blue gives 1.05 / 0.1222 = 8.592, which the table rounds to 8.59; the
// tolerance of 0.01 covers that rounding.
void TestCommon::contrastRatios()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(ContrastRatio(first, second) - ratio) < 0.01,
             qPrintable(QString::number(ContrastRatio(first, second))));
}

// An inch is 1440 twips, so pixels are twips * dpi / 1440, rounded to the nearest. At 96 DPI, 7
// twips are 0.47 pixels and become 0, while 8 twips are 0.53 and become 1.
void TestCommon::twipsAtExplicitDpi_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("backToTwips");
    QTest::newRow("an inch at 96") << 1440 << 96.0 << 96 << 1440;
    QTest::newRow("an inch at 192") << 1440 << 192.0 << 192 << 1440;
    QTest::newRow("one pixel at 96 is 15 twips") << 15 << 96.0 << 1 << 15;
    QTest::newRow("15 twips at 192") << 15 << 192.0 << 2 << 15;
    QTest::newRow("7 twips round down at 96") << 7 << 96.0 << 0 << 0;
    QTest::newRow("8 twips round up at 96") << 8 << 96.0 << 1 << 15;
    QTest::newRow("a main window width at 96") << 9000 << 96.0 << 600 << 9000;
    QTest::newRow("a main window width at 192") << 9000 << 192.0 << 1200 << 9000;
    QTest::newRow("negative at 96") << -1440 << 96.0 << -96 << -1440;
    QTest::newRow("no DPI falls back to 96") << 1440 << 0.0 << 96 << 1440;
}

void TestCommon::twipsAtExplicitDpi()
{
    QFETCH(int, twips);
    QFETCH(double, dpi);
    QFETCH(int, pixels);
    QFETCH(int, backToTwips);
    QCOMPARE(TwipsToPixels(twips, dpi), pixels);
    // The way back starts from the rounded pixels, so it need not return the first value: 8 twips
    // become 1 pixel, and 1 pixel is 15 twips.
    QCOMPARE(PixelsToTwips(pixels, dpi), backToTwips);
}

void TestCommon::twipsFollowTheScreen()
{
    // Checked first so that a screen description Qt did not take up shows here, and not as
    // puzzling numbers further down. At 96 DPI an inch would give 96 pixels, where these lines
    // expect 192.
    QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInch(), ScreenDpi);
    QCOMPARE(TwipsToPixels(1440), 192);
    QCOMPARE(PixelsToTwips(192), 1440);
    QCOMPARE(TwipsRect(720, 1440, 2880, 360), QRect(96, 192, 384, 48));
    QCOMPARE(TwipsSize(1440, 720), QSize(192, 96));
    QCOMPARE(TwipsPoint(15, 30), QPoint(2, 4));
}

void TestCommon::lineBreaksBecomeCrLf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("CR LF stays") << "a\r\nb"
                                 << "a\r\nb";
    QTest::newRow("a lone LF") << "a\nb\n"
                               << "a\r\nb\r\n";
    QTest::newRow("a lone CR") << "\ra\rb"
                               << "\r\na\r\nb";
    // Only CR followed by LF is a pair. In the opposite order each character ends a line of its
    // own, so the result has an empty line between a and b.
    QTest::newRow("LF CR is two breaks") << "a\n\rb"
                                         << "a\r\n\r\nb";
    QTest::newRow("a text box's paragraphs and lines")
        << QString(QStringLiteral("a") + QChar::ParagraphSeparator + QStringLiteral("b") +
                   QChar::LineSeparator + QStringLiteral("c"))
        << "a\r\nb\r\nc";
    QTest::newRow("no break") << "it's \"so\""
                              << "it's \"so\"";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCommon::lineBreaksBecomeCrLf()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(ToCrLf(text), written);
    // Converting a second time must change nothing: a CR LF already written may not grow into CR
    // CR LF.
    QCOMPARE(ToCrLf(written), written);
}

int main(int argc, char* argv[])
{
    QTemporaryDir screenDir;
    const QString config = screenDir.filePath(QStringLiteral("screen.json"));
    if (!WriteFileBytes(config, QByteArrayLiteral("{\"screens\":[{\"name\":\"s\",\"width\":800,"
                                                  "\"height\":600,\"logicalDpi\":192}]}")))
        return 1;
    // Qt reads these variables while the application object is being built, so they must be set
    // before it. screenDir is declared first and therefore outlives the application that reads the
    // file.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    // With scaling on, Qt would turn 192 DPI into a device pixel ratio of 2 and report a logical
    // 96 DPI, the same as the fallback.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QGuiApplication app(argc, argv);
    TestCommon test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_common.moc"
