/*
 * Checks that program settings survive the trip between memory and an INI file, and what happens
 * when the file is empty, oddly spelled, damaged, unreadable or unwritable. A typical test puts
 * lines into a file in its own temporary folder, opens a SettingsStore on it, loads into the
 * shared m_memory and compares fields. Saved results are read back either through a new store or
 * with plain QSettings, which shows the spellings actually on disk. Because m_memory is filled
 * with junk before a test starts, a load that leaves a field alone shows up as a wrong value. Two
 * further tests cover the default location of the store and the conversion of stored colours.
 */
#include "settings/LoadSaveSettings.h"
#include "settings/SettingsColour.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsStore.h"
#include "support/FileContents.h"
#include "support/FoundationPermissions.h"
#include "support/RequiredCapability.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

using orisande::test::ReadFileBytes;
using orisande::test::WriteFileBytes;

using namespace orisande;

namespace {

// The trailing blank is part of the value. The 50-key test compares the stored text with this
// string exactly, so trimming on save would fail it.
const QString DefaultCommunity =
    QStringLiteral("The Local Spiritual Assembly of the Bah\u00e1'\u00eds of ");

// The stored keys and values of the "Settings" group, read with plain QSettings.
QMap<QString, QString> storedKeys(const QString& path)
{
    // Goes round SettingsStore and its case-insensitive lookup. The QMap compares keys exactly, so
    // two spellings of one name would stay two entries.
    QSettings raw(path, QSettings::IniFormat);
    raw.beginGroup(QStringLiteral("Settings"));
    QMap<QString, QString> keys;
    // QSettings parses an unquoted comma as a list separator, and toString() on a list of several
    // items is empty, so this helper does not suit files with such lines.
    for (const QString& key : raw.childKeys())
        keys.insert(key, raw.value(key).toString());
    return keys;
}

// A store file with these lines in its [Settings] group.
bool writeStore(const QString& path, const QStringList& lines)
{
    // The lines go in as they are, without quoting or escaping. A test that needs blanks or quotes
    // kept has to write them in INI syntax itself.
    return WriteFileBytes(path, "[Settings]\n" + lines.join(QLatin1Char('\n')).toUtf8() + "\n");
}

// Every field away from its default, so a field that falls back shows.
SettingsRecord nonDefaultSettings()
{
    // Has to stay in step with nonDefaultLines(): the bad-value test loads those lines and
    // compares the outcome with this record, apart from the one field it spoiled.
    SettingsRecord record;
    record.FontName = QStringLiteral("Liberation Sans");
    record.FontSize = 14;
    record.FontBold = -1;
    record.FontItalic = -1;
    record.ParagraphsPerPage = 10;
    record.ForeColor = 255;
    record.BackColor = -2147483643; // a system colour value, high bit set
    record.NoteHeight = 1234;
    record.ViewNote = false;
    return record;
}

// The same values as nonDefaultSettings() in file form. The last two keys lie outside the record
// and show that a bad record value does not stop the rest of the load. CommunityName is
// deliberately not the spelling that a save writes, which is Communityname.
QStringList nonDefaultLines()
{
    return {QStringLiteral("FontName=Liberation Sans"),
            QStringLiteral("FontSize=14"),
            QStringLiteral("FontBold=-1"),
            QStringLiteral("FontItalic=-1"),
            QStringLiteral("ParagraphsPerPage=10"),
            QStringLiteral("ForeColor=255"),
            QStringLiteral("BackColor=-2147483643"),
            QStringLiteral("NoteHeight=1234"),
            QStringLiteral("ViewNote=False"),
            QStringLiteral("CommunityName=Later key"),
            QStringLiteral("BookMarkText9=last slot")};
}

// Called before a load so that a pass cannot come from values already in memory.
void scrambleMemory(ProgramSettings& memory)
{
    // The values go in by position, so adding or moving a field in SettingsRecord changes what
    // lands where.
    memory.Settings = SettingsRecord{QStringLiteral("junk"), 99, 5, 5, 7, 1, 2, 3, false};
    memory.CommunityName = QStringLiteral("junk");
    for (int slot = 0; slot < BookMarkSlots; ++slot) {
        memory.BookMarkText[slot] = memory.BookMarkSection[slot] = memory.BookMarkPage[slot] =
            memory.BookMarkID[slot] = QStringLiteral("junk");
    }
}

} // namespace

// Qt Test runs initTestCase() once, then init() before each test function and again before each
// data row, so rows do not share a folder or leftover memory. A slot ending in _data supplies the
// rows for the slot of the same name without the suffix.
class TestSettingsStore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void emptyStoreGivesTheDefaults();
    void afterLoadAndSaveTheStoreHoldsAll50Keys();
    void valuesRoundTrip();
    void keysAreFoundInAnyCase_data();
    void keysAreFoundInAnyCase();
    void theExactSpellingWinsOverAnother();
    void writingAKeyReplacesEveryOtherSpelling();
    void communityNameIsUpdatedNotDuplicated();
    void viewNoteFalseHidesTheNotePane();
    void aClearedBookmarkSlotReadsBackFree();
    void goodValuesAreAccepted_data();
    void goodValuesAreAccepted();
    void aBadValueGivesItsDefaultAndTheRestStillLoads_data();
    void aBadValueGivesItsDefaultAndTheRestStillLoads();
    void commasInATextSurvive();

    void anUnwritableFileFailsTheSaveAndLosesNothing_data();
    void anUnwritableFileFailsTheSaveAndLosesNothing();
    void anUnreadableFileLoadsDefaults();
    void aDamagedFileLoadsAndIsReplacedOnSave();
    void saveLetsPendingEventsRun();

    void theReadersStoreIsInTheConfigurationFolder();
    void colours_data();
    void colours();

private:
    ProgramSettings m_memory; // the settings in memory that are loaded and saved
    // Path of the settings file inside m_dir; init() only forms the name, so no file exists until
    // a test writes or saves one.
    QString m_path;
    // Replaced by init(), which deletes the previous test's folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsStore::initTestCase()
{
    // Has to come before the test that opens a store without a path, since that one expects its
    // file below test::TestHome().
    test::PrepareTestEnvironment();
}

void TestSettingsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check in init() makes Qt Test skip the test function, so no test runs with a path
    // in a folder that was not created.
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Veldrona.ini"));
    scrambleMemory(m_memory);
}

void TestSettingsStore::emptyStoreGivesTheDefaults()
{
    SettingsStore store(m_path);
    QCOMPARE(store.fileState(), SettingsFileState::Readable);
    // A missing key takes its default without being reported. Only a key that is present with an
    // unusable value belongs in the list, as the bad-value test shows.
    QCOMPARE(LoadSettingsReportingBadKeys(store, m_memory), QStringList());
    QCOMPARE(m_memory.Settings.FontName, QStringLiteral("Times New Roman"));
    QCOMPARE(m_memory.Settings.FontSize, qint16(12));
    QCOMPARE(m_memory.Settings.FontBold, qint16(0));
    QCOMPARE(m_memory.Settings.FontItalic, qint16(0));
    QCOMPARE(m_memory.Settings.ParagraphsPerPage, qint16(1));
    QCOMPARE(m_memory.Settings.ForeColor, qint32(16777215));
    // 16711680 is 0xFF0000, which is blue here because red sits in the low byte; see
    // colours_data().
    QCOMPARE(m_memory.Settings.BackColor, qint32(16711680));
    QCOMPARE(m_memory.Settings.NoteHeight, qint16(500));
    QCOMPARE(m_memory.Settings.ViewNote, true);
    // Ties DefaultSettings() to the literal values above, so later tests can use it as the
    // reference.
    QCOMPARE(m_memory.Settings, DefaultSettings());
    QCOMPARE(m_memory.CommunityName, DefaultCommunity);
    QVERIFY(m_memory.CommunityName.endsWith(QLatin1Char(' ')));
    for (int slot = 0; slot < BookMarkSlots; ++slot) {
        QVERIFY(m_memory.BookMarkText[slot].isEmpty());
        QVERIFY(m_memory.BookMarkSection[slot].isEmpty());
        QVERIFY(m_memory.BookMarkPage[slot].isEmpty());
        QVERIFY(m_memory.BookMarkID[slot].isEmpty());
    }
    QVERIFY(!QFile::exists(m_path)); // reading writes nothing
}

void TestSettingsStore::afterLoadAndSaveTheStoreHoldsAll50Keys()
{
    {
        SettingsStore store(m_path);
        LoadSettings(store, m_memory);
        // 700 differs from the default 500, so the stored value shows that the save takes what is
        // in memory.
        m_memory.Settings.NoteHeight = 700; // as the main window sets it when it loads
        QVERIFY(SaveSettings(store, m_memory));
    }
    // The comparison is exact in both directions: a missing key, an extra key or another spelling
    // fails it. Note the small n in Communityname, the form that a save writes.
    QMap<QString, QString> expected = {
        {QStringLiteral("ForeColor"), QStringLiteral("16777215")},
        {QStringLiteral("BackColor"), QStringLiteral("16711680")},
        {QStringLiteral("FontName"), QStringLiteral("Times New Roman")},
        {QStringLiteral("FontSize"), QStringLiteral("12")},
        {QStringLiteral("FontBold"), QStringLiteral("0")},
        {QStringLiteral("FontItalic"), QStringLiteral("0")},
        {QStringLiteral("ParagraphsPerPage"), QStringLiteral("1")},
        {QStringLiteral("NoteHeight"), QStringLiteral("700")},
        {QStringLiteral("ViewNote"), QStringLiteral("True")},
        {QStringLiteral("Communityname"), DefaultCommunity},
    };
    // Free slots are stored too, as keys with empty values. Ten keys above plus four stems times
    // ten slots make the 50.
    for (int slot = 0; slot < BookMarkSlots; ++slot) {
        for (const char* stem : {"BookMarkText", "BookMarkSection", "BookMarkPage", "BookMarkID"})
            expected.insert(QLatin1String(stem) + QString::number(slot), QString());
    }
    QCOMPARE(expected.size(), 50);
    QCOMPARE(storedKeys(m_path), expected);
    // Looks at the raw bytes, so the capital T of True is checked without any decoding by
    // QSettings in between.
    QVERIFY(ReadFileBytes(m_path).contains("ViewNote=True"));
}

void TestSettingsStore::valuesRoundTrip()
{
    m_memory.Settings = nonDefaultSettings();
    // A non-ASCII letter, a comma, quotation marks and a trailing blank are the parts of a text
    // that INI syntax can lose without escaping or quoting.
    m_memory.CommunityName = QStringLiteral("The Assembly of \u00d8stervik, \"North\" ");
    for (int slot = 0; slot < BookMarkSlots; ++slot) {
        m_memory.BookMarkText[slot] = QStringLiteral("Mark %1 \u2013 caf\u00e9's").arg(slot);
        m_memory.BookMarkSection[slot] = QStringLiteral("XIV");
        m_memory.BookMarkPage[slot] = QString::number(30 + slot);
        // Slot 4 holds the ID of a cleared bookmark among ordinary ones, which run from 14 to 23.
        // It must come back as the text -1.
        m_memory.BookMarkID[slot] = slot == 4 ? QStringLiteral("-1") : QString::number(14 + slot);
    }
    // The copies have to be taken before scrambleMemory() overwrites m_memory.
    const SettingsRecord saved = m_memory.Settings;
    const QString savedCommunity = m_memory.CommunityName;
    const auto savedText = m_memory.BookMarkText;
    const auto savedIds = m_memory.BookMarkID;
    {
        SettingsStore store(m_path);
        QVERIFY(SaveSettings(store, m_memory));
    }
    scrambleMemory(m_memory);
    SettingsStore store(m_path);
    QCOMPARE(LoadSettingsReportingBadKeys(store, m_memory), QStringList());
    QCOMPARE(m_memory.Settings, saved);
    QCOMPARE(m_memory.CommunityName, savedCommunity);
    QCOMPARE(m_memory.BookMarkText, savedText);
    QCOMPARE(m_memory.BookMarkID, savedIds);
    // Pages were set to 30 + slot, so the last slot, 9, holds 39.
    QCOMPARE(m_memory.BookMarkPage[9], QStringLiteral("39"));
}

void TestSettingsStore::keysAreFoundInAnyCase_data()
{
    // Each row gives the same number under a different spelling. 255 is not the default, 16777215,
    // so a key that is not found cannot pass.
    QTest::addColumn<QString>("line");
    QTest::newRow("as written") << QStringLiteral("ForeColor=255");
    QTest::newRow("as read") << QStringLiteral("Forecolor=255");
    QTest::newRow("small letters") << QStringLiteral("forecolor=255");
    QTest::newRow("capitals") << QStringLiteral("FORECOLOR=255");
    QTest::newRow("mixed") << QStringLiteral("fOrEcOlOr=255");
}

void TestSettingsStore::keysAreFoundInAnyCase()
{
    QFETCH(QString, line);
    QVERIFY(writeStore(m_path, {line}));
    SettingsStore store(m_path);
    LoadSettings(store, m_memory);
    QCOMPARE(m_memory.Settings.ForeColor, qint32(255));
    // value() ignores case by itself, not just through LoadSettings(). For a key with no spelling
    // in the file it returns the given fallback unchanged, as BackColor shows.
    QCOMPARE(store.value(QStringLiteral("FORECOLOR"), QStringLiteral("none")),
             QStringLiteral("255"));
    QCOMPARE(store.value(QStringLiteral("BackColor"), QStringLiteral("none")),
             QStringLiteral("none"));
}

void TestSettingsStore::theExactSpellingWinsOverAnother()
{
    // With both spellings in one file, ignoring case alone would leave the answer open. An exact
    // match is taken first, so ForeColor gives 2 and forecolor gives 1.
    QVERIFY(writeStore(m_path, {QStringLiteral("forecolor=1"), QStringLiteral("ForeColor=2")}));
    SettingsStore store(m_path);
    QCOMPARE(store.value(QStringLiteral("ForeColor"), {}), QStringLiteral("2"));
    QCOMPARE(store.value(QStringLiteral("forecolor"), {}), QStringLiteral("1"));
}

void TestSettingsStore::writingAKeyReplacesEveryOtherSpelling()
{
    QVERIFY(writeStore(m_path, {QStringLiteral("FONTNAME=Arial"), QStringLiteral("fontname=Arial"),
                                QStringLiteral("FontSize=10")}));
    {
        SettingsStore store(m_path);
        // Writing FontName has to drop both FONTNAME and fontname. Otherwise an old value would
        // live on under a spelling that a later lookup could match exactly. The three lines become
        // two, with FontSize untouched.
        store.setValue(QStringLiteral("FontName"), QStringLiteral("Courier New"));
        QCOMPARE(store.value(QStringLiteral("fontNAME"), {}), QStringLiteral("Courier New"));
        QVERIFY(store.sync());
    }
    const QMap<QString, QString> expected = {
        {QStringLiteral("FontName"), QStringLiteral("Courier New")},
        {QStringLiteral("FontSize"), QStringLiteral("10")}};
    QCOMPARE(storedKeys(m_path), expected);
}

void TestSettingsStore::communityNameIsUpdatedNotDuplicated()
{
    // This spelling differs from the Communityname that a save writes, so the save has to replace
    // the key rather than add a second one.
    QVERIFY(writeStore(m_path, {QStringLiteral("CommunityName=Old Town")}));
    {
        SettingsStore store(m_path);
        LoadSettings(store, m_memory);
        QCOMPARE(m_memory.CommunityName, QStringLiteral("Old Town"));
        m_memory.CommunityName = QStringLiteral("New Town");
        QVERIFY(SaveSettings(store, m_memory));
    }
    const QMap<QString, QString> stored = storedKeys(m_path);
    QStringList spellings;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // Collects whatever spellings are left, so a surviving CommunityName would appear in the
        // list beside the new one.
        if (it.key().compare(QStringLiteral("communityname"), Qt::CaseInsensitive) == 0)
            spellings.append(it.key());
    }
    QCOMPARE(spellings, QStringList{QStringLiteral("Communityname")});
    QCOMPARE(stored.value(QStringLiteral("Communityname")), QStringLiteral("New Town"));
    // An old spelling left behind would make this 51.
    QCOMPARE(stored.size(), 50);
}

void TestSettingsStore::viewNoteFalseHidesTheNotePane()
{
    QVERIFY(writeStore(m_path, {QStringLiteral("ViewNote=False")}));
    SettingsStore store(m_path);
    QCOMPARE(LoadSettingsReportingBadKeys(store, m_memory), QStringList());
    QCOMPARE(m_memory.Settings.ViewNote, false);
    QVERIFY(SaveSettings(store, m_memory));
    // The flag is stored as the word False with a capital, not as 0 or false, although loading
    // also accepts small letters.
    QCOMPARE(storedKeys(m_path).value(QStringLiteral("ViewNote")), QStringLiteral("False"));
}

void TestSettingsStore::aClearedBookmarkSlotReadsBackFree()
{
    // Slot 3 is a cleared bookmark: its text is empty while section, page and an ID of -1 remain.
    // Slot 4 is in use, and slot 5 has no keys at all.
    QVERIFY(writeStore(m_path,
                       {QStringLiteral("BookMarkText3="), QStringLiteral("BookMarkSection3=XII"),
                        QStringLiteral("BookMarkPage3=40"), QStringLiteral("BookMarkID3=-1"),
                        QStringLiteral("BookMarkText4=Mercy"), QStringLiteral("BookMarkID4=17")}));
    SettingsStore store(m_path);
    LoadSettings(store, m_memory);
    QVERIFY(m_memory.BookMarkText[3].isEmpty()); // an empty description is a free slot
    // Loading keeps the leftover ID as it stands and does not blank it to match the empty text.
    // Whether a slot is free is told by the text alone.
    QCOMPARE(m_memory.BookMarkID[3], QStringLiteral("-1"));
    QCOMPARE(m_memory.BookMarkText[4], QStringLiteral("Mercy"));
    QCOMPARE(m_memory.BookMarkID[4], QStringLiteral("17"));
    QVERIFY(m_memory.BookMarkID[5].isEmpty());
    QVERIFY(SaveSettings(store, m_memory));
    const QMap<QString, QString> stored = storedKeys(m_path);
    QCOMPARE(stored.value(QStringLiteral("BookMarkID3")), QStringLiteral("-1"));
    QCOMPARE(stored.value(QStringLiteral("BookMarkText3")), QString());
    // The fallback tells a key stored with an empty value from a missing one. Slot 5 had no keys
    // before, so the save must have created this one.
    QCOMPARE(stored.value(QStringLiteral("BookMarkID5"), QStringLiteral("absent")), QString());
}

void TestSettingsStore::goodValuesAreAccepted_data()
{
    // The rows sit on the edges of what is accepted: 1 to 10 for ParagraphsPerPage, 4 to 120 for
    // FontSize, the full 16-bit range for NoteHeight and 32-bit extremes for the colours. The
    // bad-value rows step just past several of these.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("value");
    QTest::newRow("one section per page") << QStringLiteral("ParagraphsPerPage=1")
                                          << QStringLiteral("ParagraphsPerPage") << qint64(1);
    QTest::newRow("ten sections per page") << QStringLiteral("ParagraphsPerPage=10")
                                           << QStringLiteral("ParagraphsPerPage") << qint64(10);
    // The quotation marks make the blanks part of the value in INI syntax, so the number
    // conversion has to cope with them.
    QTest::newRow("blanks around a number")
        << QStringLiteral("FontSize=\" 16 \"") << QStringLiteral("FontSize") << qint64(16);
    QTest::newRow("smallest font size")
        << QStringLiteral("FontSize=4") << QStringLiteral("FontSize") << qint64(4);
    QTest::newRow("largest font size")
        << QStringLiteral("FontSize=120") << QStringLiteral("FontSize") << qint64(120);
    QTest::newRow("largest 16-bit")
        << QStringLiteral("NoteHeight=32767") << QStringLiteral("NoteHeight") << qint64(32767);
    QTest::newRow("smallest 16-bit")
        << QStringLiteral("NoteHeight=-32768") << QStringLiteral("NoteHeight") << qint64(-32768);
    QTest::newRow("largest colour") << QStringLiteral("ForeColor=2147483647")
                                    << QStringLiteral("ForeColor") << qint64(2147483647);
    // Written as a subtraction because 2147483648 does not fit an int literal, and the minus sign
    // is applied only after the literal is read.
    QTest::newRow("negative colour") << QStringLiteral("BackColor=-2147483648")
                                     << QStringLiteral("BackColor") << qint64(-2147483647 - 1);
    QTest::newRow("viewnote in small letters")
        << QStringLiteral("ViewNote=false") << QStringLiteral("ViewNote") << qint64(0);
}

void TestSettingsStore::goodValuesAreAccepted()
{
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(qint64, value);
    QVERIFY(writeStore(m_path, {line}));
    SettingsStore store(m_path);
    QCOMPARE(LoadSettingsReportingBadKeys(store, m_memory), QStringList());
    // Widens the fields to one type so that a row can pick one by name. A name missing from this
    // map would yield 0, so a row for another field needs an entry here.
    const QMap<QString, qint64> fields = {
        {QStringLiteral("ParagraphsPerPage"), m_memory.Settings.ParagraphsPerPage},
        {QStringLiteral("FontSize"), m_memory.Settings.FontSize},
        {QStringLiteral("NoteHeight"), m_memory.Settings.NoteHeight},
        {QStringLiteral("ForeColor"), m_memory.Settings.ForeColor},
        {QStringLiteral("BackColor"), m_memory.Settings.BackColor},
        {QStringLiteral("ViewNote"), m_memory.Settings.ViewNote ? 1 : 0}};
    QCOMPARE(fields.value(field), value);
}

void TestSettingsStore::aBadValueGivesItsDefaultAndTheRestStillLoads_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("badValue");
    QTest::newRow("FontSize not a number")
        << QStringLiteral("FontSize") << QStringLiteral("twelve");
    // A key that is present but empty counts as bad and is reported, unlike a key that is absent.
    QTest::newRow("FontSize empty") << QStringLiteral("FontSize") << QString();
    // Cut to 16 bits, 40000 would become -25536. The value has to be checked before it is
    // narrowed.
    QTest::newRow("FontSize past 16 bits") << QStringLiteral("FontSize") << QStringLiteral("40000");
    QTest::newRow("FontSize 32767 blanks the page")
        << QStringLiteral("FontSize") << QStringLiteral("32767");
    QTest::newRow("FontSize 121") << QStringLiteral("FontSize") << QStringLiteral("121");
    QTest::newRow("FontSize 3") << QStringLiteral("FontSize") << QStringLiteral("3");
    QTest::newRow("FontSize 0") << QStringLiteral("FontSize") << QStringLiteral("0");
    QTest::newRow("FontBold below 16 bits")
        << QStringLiteral("FontBold") << QStringLiteral("-40000");
    QTest::newRow("FontItalic a fraction") << QStringLiteral("FontItalic") << QStringLiteral("0.5");
    QTest::newRow("ParagraphsPerPage 0")
        << QStringLiteral("ParagraphsPerPage") << QStringLiteral("0");
    QTest::newRow("ParagraphsPerPage 11")
        << QStringLiteral("ParagraphsPerPage") << QStringLiteral("11");
    QTest::newRow("ParagraphsPerPage negative")
        << QStringLiteral("ParagraphsPerPage") << QStringLiteral("-3");
    // This is 2 to the power 32, which would turn into 0, a valid black, if only the low 32 bits
    // were kept.
    QTest::newRow("ForeColor past 32 bits")
        << QStringLiteral("ForeColor") << QStringLiteral("4294967296");
    // Negative colours are accepted, but their unsigned form is not: 4294967295 is refused rather
    // than wrapped round to -1.
    QTest::newRow("ForeColor unsigned white with alpha")
        << QStringLiteral("ForeColor") << QStringLiteral("4294967295");
    QTest::newRow("BackColor a word") << QStringLiteral("BackColor") << QStringLiteral("blue");
    QTest::newRow("BackColor hexadecimal") << QStringLiteral("BackColor") << QStringLiteral("0xFF");
    // Cut to 16 bits, 70000 would become 4464, a plausible height that nobody would notice as
    // wrong.
    QTest::newRow("NoteHeight past 16 bits")
        << QStringLiteral("NoteHeight") << QStringLiteral("70000");
    // ViewNote takes the words True and False; other ways of saying yes, including 1, fall back to
    // the default.
    QTest::newRow("ViewNote neither word") << QStringLiteral("ViewNote") << QStringLiteral("Yes");
    QTest::newRow("ViewNote a number") << QStringLiteral("ViewNote") << QStringLiteral("1");
}

void TestSettingsStore::aBadValueGivesItsDefaultAndTheRestStillLoads()
{
    QFETCH(QString, key);
    QFETCH(QString, badValue);
    QStringList lines = nonDefaultLines();
    // Spoils just the line of the row's key. The equals sign makes the match cover the whole key
    // name.
    for (QString& line : lines) {
        if (line.startsWith(key + QLatin1Char('=')))
            line = key + QLatin1Char('=') + badValue;
    }
    QVERIFY(writeStore(m_path, lines));
    SettingsStore store(m_path);
    // Exactly one key is reported, so the neighbouring good values raise no complaint.
    QCOMPARE(LoadSettingsReportingBadKeys(store, m_memory), QStringList{key});

    // Starts from the good record and puts the default back in the spoiled field alone. For
    // FontSize that means 12 in place of 14, with the other fields still away from their defaults.
    SettingsRecord expected = nonDefaultSettings();
    const SettingsRecord defaults = DefaultSettings();
    if (key == QLatin1String("FontSize"))
        expected.FontSize = defaults.FontSize;
    else if (key == QLatin1String("FontBold"))
        expected.FontBold = defaults.FontBold;
    else if (key == QLatin1String("FontItalic"))
        expected.FontItalic = defaults.FontItalic;
    else if (key == QLatin1String("ParagraphsPerPage"))
        expected.ParagraphsPerPage = defaults.ParagraphsPerPage;
    else if (key == QLatin1String("ForeColor"))
        expected.ForeColor = defaults.ForeColor;
    else if (key == QLatin1String("BackColor"))
        expected.BackColor = defaults.BackColor;
    else if (key == QLatin1String("NoteHeight"))
        expected.NoteHeight = defaults.NoteHeight;
    else if (key == QLatin1String("ViewNote"))
        expected.ViewNote = defaults.ViewNote;
    // Catches a row whose key has no branch above: expected would then be unchanged and the
    // comparison below would test the wrong thing.
    QVERIFY(expected != nonDefaultSettings());
    QCOMPARE(m_memory.Settings, expected);
    QCOMPARE(m_memory.CommunityName, QStringLiteral("Later key"));
    QCOMPARE(m_memory.BookMarkText[9], QStringLiteral("last slot"));

    // The plain form loads the same and says nothing.
    scrambleMemory(m_memory);
    LoadSettings(store, m_memory);
    QCOMPARE(m_memory.Settings, expected);
}

void TestSettingsStore::commasInATextSurvive()
{
    m_memory.CommunityName = QStringLiteral("Assembly of Lyon, Villeurbanne, and Bron");
    {
        SettingsStore store(m_path);
        LoadSettings(store, m_memory);
        // Set after the load, because LoadSettings() overwrites m_memory with the default for a
        // file that does not exist yet.
        m_memory.CommunityName = QStringLiteral("Assembly of Lyon, Villeurbanne, and Bron");
        QVERIFY(SaveSettings(store, m_memory));
    }
    SettingsStore store(m_path);
    LoadSettings(store, m_memory);
    QCOMPARE(m_memory.CommunityName, QStringLiteral("Assembly of Lyon, Villeurbanne, and Bron"));

    // a file edited by hand, commas unquoted
    QVERIFY(writeStore(m_path, {QStringLiteral("CommunityName=Lyon, Bron")}));
    // Opened while the earlier store still exists, so a new store has to pick up the text now in
    // the file. Unquoted, the value parses as two items, which must be joined again with the comma
    // and blank.
    SettingsStore edited(m_path);
    LoadSettings(edited, m_memory);
    QCOMPARE(m_memory.CommunityName, QStringLiteral("Lyon, Bron"));
}

void TestSettingsStore::anUnwritableFileFailsTheSaveAndLosesNothing_data()
{
    QTest::addColumn<QString>("where");
    // Neither path can be opened for writing: one needs a folder where a plain file stands, the
    // other is itself a folder. Unlike permission bits, this stops root as well.
    QTest::newRow("its folder is a file") << QStringLiteral("plain.txt/Veldrona.ini");
    QTest::newRow("the file is a folder") << QStringLiteral("folder");
}

void TestSettingsStore::anUnwritableFileFailsTheSaveAndLosesNothing()
{
    QFETCH(QString, where);
    // Both obstacles are made for either row; the row only chooses which one the store runs into.
    QVERIFY(WriteFileBytes(m_dir->filePath(QStringLiteral("plain.txt")), "text"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    m_memory.Settings = nonDefaultSettings();
    m_memory.CommunityName = QStringLiteral("Kept");
    m_memory.BookMarkText[2] = QStringLiteral("Kept mark");
    m_memory.BookMarkID[2] = QStringLiteral("12");
    const SettingsRecord before = m_memory.Settings;
    {
        SettingsStore store(m_dir->filePath(where));
        QVERIFY(!SaveSettings(store, m_memory));
        // The failure is not a one-time report: a further sync() still says that the data has not
        // reached the disk.
        QVERIFY(!store.sync());
        // the store still holds what was written to it
        QCOMPARE(store.value(QStringLiteral("communityname"), {}), QStringLiteral("Kept"));
    }
    // A failed save must leave the settings in memory as they were, since they are then the only
    // complete copy.
    QCOMPARE(m_memory.Settings, before);
    QCOMPARE(m_memory.CommunityName, QStringLiteral("Kept"));
    QCOMPARE(m_memory.BookMarkText[2], QStringLiteral("Kept mark"));
    QCOMPARE(m_memory.BookMarkID[2], QStringLiteral("12"));
    // The file that stood in the way must not be overwritten or replaced by a folder.
    QCOMPARE(ReadFileBytes(m_dir->filePath(QStringLiteral("plain.txt"))), QByteArray("text"));

    // a later save elsewhere writes everything that was in memory
    {
        SettingsStore store(m_path);
        QVERIFY(SaveSettings(store, m_memory));
    }
    scrambleMemory(m_memory);
    SettingsStore store(m_path);
    LoadSettings(store, m_memory);
    QCOMPARE(m_memory.Settings, before);
    QCOMPARE(m_memory.BookMarkText[2], QStringLiteral("Kept mark"));
}

void TestSettingsStore::anUnreadableFileLoadsDefaults()
{
    QVERIFY(writeStore(m_path, {QStringLiteral("FontSize=20"), QStringLiteral("ViewNote=False")}));
    QVERIFY(test::EnforcedFilePermissions::AllowOthersIn(m_dir->path()));
    // Mode 0 takes away all access by permission bits, but root is not bound by them, so the store
    // is opened only while the guard below enforces them.
    QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0) == 0);
    const QByteArray original = ReadFileBytes(m_path); // still readable for this process
    // Both results start at the opposite of what is expected, so the checks after the block fail
    // if the block did not set them.
    bool saved = true;
    SettingsFileState state = SettingsFileState::Readable;
    {
        const test::EnforcedFilePermissions enforced;
        ORISANDE_REQUIRE_CAPABILITY(
            enforced.active(),
            "running as root without CAP_SETUID: permission bits cannot be enforced");
        SettingsStore store(m_path);
        state = store.fileState();
        LoadSettings(store, m_memory);
        saved = SaveSettings(store, m_memory);
    }
    // Checked after the block, when the guard is gone, from results carried out in locals.
    QCOMPARE(state, SettingsFileState::Unreadable);
    QCOMPARE(m_memory.Settings, DefaultSettings());
    QCOMPARE(m_memory.CommunityName, DefaultCommunity);
    // Refusing the save protects the stored settings: memory now holds defaults, and writing them
    // would lose FontSize=20 and ViewNote=False. A damaged file, by contrast, is replaced.
    QVERIFY(!saved);
    ::chmod(QFile::encodeName(m_path).constData(), 0600);
    QCOMPARE(ReadFileBytes(m_path), original);
}

void TestSettingsStore::aDamagedFileLoadsAndIsReplacedOnSave()
{
    static const char garbage[] = "\x01\x02\xff\xfe not a settings file\n[[[\n=\n\0\0\x7f";
    // The data contains zero bytes, so its length comes from sizeof, less one for the terminator,
    // and not from a search for the first zero.
    QVERIFY(WriteFileBytes(m_path, QByteArray(garbage, sizeof(garbage) - 1)));
    {
        SettingsStore store(m_path);
        QCOMPARE(store.fileState(), SettingsFileState::Damaged);
        // Nothing is reported as a bad key, because the trouble lies in the file as a whole.
        // Callers learn of it through fileState().
        QCOMPARE(LoadSettingsReportingBadKeys(store, m_memory), QStringList());
        QCOMPARE(m_memory.Settings, DefaultSettings());
        m_memory.Settings.FontSize = 18;
        // The damaged file is replaced by a sound one: the save succeeds.
        QVERIFY(SaveSettings(store, m_memory));
    }
    SettingsStore store(m_path);
    // A new store judges the file from scratch, which shows that the replacement parses and is
    // complete with 50 keys.
    QCOMPARE(store.fileState(), SettingsFileState::Readable);
    scrambleMemory(m_memory);
    LoadSettings(store, m_memory);
    QCOMPARE(m_memory.Settings.FontSize, qint16(18));
    QCOMPARE(storedKeys(m_path).size(), 50);
}

void TestSettingsStore::saveLetsPendingEventsRun()
{
    bool ran = false;
    // A queued call runs only when events are processed. No event loop is running here, so the
    // flag can be set only if SaveSettings() processes events itself.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    SettingsStore store(m_path);
    QVERIFY(SaveSettings(store, m_memory));
    QVERIFY(ran);
}

void TestSettingsStore::theReadersStoreIsInTheConfigurationFolder()
{
    SettingsStore store;
    // Comes before anything is written. If the path were outside the test home, the test would
    // stop here and leave the settings file of whoever runs it alone.
    QVERIFY2(store.fileName().startsWith(test::TestHome()), qPrintable(store.fileName()));
    QVERIFY(store.fileName().endsWith(QStringLiteral("/Veldrona/Veldrona.ini")));
    scrambleMemory(m_memory);
    LoadSettings(store, m_memory);
    m_memory.Settings.FontName = QStringLiteral("Liberation Serif");
    QVERIFY(SaveSettings(store, m_memory));
    // Opened without a path as well, so it has to arrive at the same file and find the name saved
    // through the first store.
    SettingsStore again;
    LoadSettings(again, m_memory);
    QCOMPARE(m_memory.Settings.FontName, QStringLiteral("Liberation Serif"));
    // This file is not in m_dir, so it does not go away with the temporary folder.
    QVERIFY(QFile::remove(store.fileName()));
}

void TestSettingsStore::colours_data()
{
    QTest::addColumn<qint32>("colour");
    QTest::addColumn<uint>("rgb");
    // A stored colour keeps red in the low byte, then green, then blue, while rgb has red at the
    // top. Conversion swaps the outer bytes: 0x123456 has red 0x56, green 0x34 and blue 0x12,
    // giving 0x563412.
    QTest::newRow("white") << qint32(16777215) << 0xFFFFFFu;
    QTest::newRow("the default background is blue") << qint32(16711680) << 0x0000FFu;
    QTest::newRow("red is the low byte") << qint32(255) << 0xFF0000u;
    QTest::newRow("green") << qint32(0x00FF00) << 0x00FF00u;
    QTest::newRow("a mixed colour") << qint32(0x123456) << 0x563412u;
    QTest::newRow("black") << qint32(0) << 0x000000u;
}

void TestSettingsStore::colours()
{
    QFETCH(qint32, colour);
    QFETCH(uint, rgb);
    // The rows have a zero high byte, so the two conversions must undo each other exactly.
    QCOMPARE(ColourToRgb(colour), rgb);
    QCOMPARE(RgbToColour(rgb), colour);
    // the high byte of a stored value never reaches the colour
    QCOMPARE(ColourToRgb(qint32(quint32(colour) | 0x80000000u)), rgb);
    // The alpha byte is dropped on the way back too: red with full alpha, 0xFFFF0000, still gives
    // 255.
    QCOMPARE(RgbToColour(rgb | 0xFF000000u), colour);
}

// Creates a QCoreApplication, which the pending-events test needs as the target of its queued
// call, and requires no display. The moc output is included below because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
