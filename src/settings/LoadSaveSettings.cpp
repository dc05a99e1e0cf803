/*
 * Moves the program's settings between a SettingsStore, which hands out and takes text, and the
 * typed fields of ProgramSettings. Loading goes through a SettingsReader, which converts and
 * range-checks each number or boolean, falls back to the DefaultSettings value when that fails and
 * collects the keys that failed. Saving turns the fields back into text without checking ranges,
 * then syncs the store. Two keys are spelled differently in the two directions (Forecolor,
 * Communityname), which works because the store falls back to a match that ignores case.
 */
#include "settings/LoadSaveSettings.h"

#include "settings/SettingsColour.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <limits>
#include <optional>

namespace orisande {
namespace {

const QString TrueWord = QStringLiteral("True");
const QString FalseWord = QStringLiteral("False");

constexpr qint16 MinParagraphsPerPage = 1;
constexpr qint16 MaxParagraphsPerPage = 10;

// Both bounds are inclusive. The number is parsed in 64 bits and compared before any narrowing, so
// "40000" read for a qint16 is refused instead of wrapping to -25536. Empty text and "12.5" do not
// convert either.
std::optional<qint64> parseInteger(const QString& text, qint64 lowest, qint64 highest)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok, 10);
    if (!ok || number < lowest || number > highest)
        return std::nullopt;
    return number;
}

std::optional<bool> parseBoolean(const QString& text)
{
    // Blanks around the word and its case do not matter, but numbers are not accepted: "1" or "-1"
    // gives no value, and the caller uses its default.
    const QString word = text.trimmed();
    if (word.compare(TrueWord, Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(FalseWord, Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString booleanText(bool value)
{
    return value ? TrueWord : FalseWord;
}

// Reads the keys one by one; a value that does not convert gives the field
// its default and is noted under the key's written spelling.
class SettingsReader final
{
public:
    explicit SettingsReader(SettingsStore& store) : m_store(store) {}

    QString text(const QString& key, const QString& defaultValue)
    {
        return m_store.value(key, defaultValue);
    }

    qint16 int16(const QString& key, qint16 defaultValue, const QString& writtenKey = {},
                 qint16 lowest = std::numeric_limits<qint16>::min(),
                 qint16 highest = std::numeric_limits<qint16>::max())
    {
        // A missing key comes back as the default's own text and passes through the same check, so
        // defaultValue must lie within lowest..highest or an absent key would be noted as bad. An
        // out-of-range value is not clamped: a FontSize of "200" gives 12, not 120.
        const auto number =
            parseInteger(m_store.value(key, QString::number(defaultValue)), lowest, highest);
        if (!number)
            noteBad(writtenKey.isEmpty() ? key : writtenKey);
        return number ? qint16(*number) : defaultValue;
    }

    qint32 int32(const QString& key, qint32 defaultValue, const QString& writtenKey)
    {
        const auto number =
            parseInteger(m_store.value(key, QString::number(defaultValue)),
                         std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        if (!number)
            noteBad(writtenKey);
        return number ? qint32(*number) : defaultValue;
    }

    bool boolean(const QString& key, bool defaultValue)
    {
        const auto value = parseBoolean(m_store.value(key, booleanText(defaultValue)));
        if (!value)
            noteBad(key);
        return value.value_or(defaultValue);
    }

    const QStringList& badKeys() const { return m_badKeys; }

private:
    void noteBad(const QString& key) { m_badKeys.append(key); }

    SettingsStore& m_store;
    QStringList m_badKeys;
};

// Slots count from 0: stem "BookMarkText" and slot 3 give "BookMarkText3". Loading and saving both
// build their keys here, so the names stay in step.
QString slotKey(const char* stem, int slot)
{
    return QLatin1String(stem) + QString::number(slot);
}

} // namespace

SettingsRecord DefaultSettings()
{
    SettingsRecord defaults;
    defaults.FontName = QStringLiteral("Times New Roman");
    defaults.FontSize = 12;
    defaults.FontBold = 0;
    defaults.FontItalic = 0;
    defaults.ParagraphsPerPage = 1;
    defaults.ForeColor = 16777215; // white
    defaults.BackColor = 16711680; // 0xFF0000, blue in the red-low order
    defaults.NoteHeight = 500;
    defaults.ViewNote = true;
    return defaults;
}

QStringList LoadSettingsReportingBadKeys(SettingsStore& store, ProgramSettings& settings)
{
    const SettingsRecord defaults = DefaultSettings();
    // Keeps the store's list of keys for all the reads below, so that each lookup does not list
    // them again. It has to be a named object that lives until the last read, since its destructor
    // drops the list; a key added meanwhile would not be found.
    const SettingsStore::ReadingAll readingAll(store);
    SettingsReader reader(store);
    SettingsRecord loaded;
    loaded.FontName = reader.text(QStringLiteral("FontName"), defaults.FontName);
    loaded.FontSize = reader.int16(QStringLiteral("FontSize"), defaults.FontSize, {},
                                   SmallestFontSize, LargestFontSize);
    loaded.FontBold = reader.int16(QStringLiteral("FontBold"), defaults.FontBold);
    loaded.FontItalic = reader.int16(QStringLiteral("FontItalic"), defaults.FontItalic);
    loaded.ParagraphsPerPage =
        reader.int16(QStringLiteral("ParagraphsPerPage"), defaults.ParagraphsPerPage, {},
                     MinParagraphsPerPage, MaxParagraphsPerPage);
    // Looked up as "Forecolor" but noted as "ForeColor", the spelling SaveSettings writes.
    loaded.ForeColor =
        reader.int32(QStringLiteral("Forecolor"), defaults.ForeColor, QStringLiteral("ForeColor"));
    loaded.BackColor =
        reader.int32(QStringLiteral("BackColor"), defaults.BackColor, QStringLiteral("BackColor"));
    loaded.NoteHeight = reader.int16(QStringLiteral("NoteHeight"), defaults.NoteHeight);
    loaded.ViewNote = reader.boolean(QStringLiteral("ViewNote"), defaults.ViewNote);
    settings.Settings = loaded;

    settings.CommunityName = reader.text(QStringLiteral("CommunityName"), DefaultCommunityName);

    for (int slot = 0; slot < BookMarkSlots; ++slot) {
        // A missing key leaves the slot empty, which also clears whatever the slot held before the
        // load. These are plain texts, so none of them can be noted as bad.
        settings.BookMarkText[slot] = reader.text(slotKey("BookMarkText", slot), {});
        settings.BookMarkSection[slot] = reader.text(slotKey("BookMarkSection", slot), {});
        settings.BookMarkPage[slot] = reader.text(slotKey("BookMarkPage", slot), {});
        settings.BookMarkID[slot] = reader.text(slotKey("BookMarkID", slot), {});
    }
    return reader.badKeys();
}

void LoadSettings(SettingsStore& store, ProgramSettings& settings)
{
    LoadSettingsReportingBadKeys(store, settings);
}

bool SaveSettings(SettingsStore& store, const ProgramSettings& settings)
{
    const SettingsRecord& record = settings.Settings;
    // The store removes other spellings of a key as it sets one, so an older "Forecolor" entry is
    // replaced and not left beside this one.
    store.setValue(QStringLiteral("ForeColor"), QString::number(record.ForeColor));
    store.setValue(QStringLiteral("BackColor"), QString::number(record.BackColor));
    store.setValue(QStringLiteral("FontName"), record.FontName);
    store.setValue(QStringLiteral("FontSize"), QString::number(record.FontSize));
    store.setValue(QStringLiteral("FontBold"), QString::number(record.FontBold));
    store.setValue(QStringLiteral("FontItalic"), QString::number(record.FontItalic));
    store.setValue(QStringLiteral("ParagraphsPerPage"), QString::number(record.ParagraphsPerPage));
    store.setValue(QStringLiteral("NoteHeight"), QString::number(record.NoteHeight));
    store.setValue(QStringLiteral("ViewNote"), booleanText(record.ViewNote));

    store.setValue(QStringLiteral("Communityname"), settings.CommunityName);

    for (int slot = 0; slot < BookMarkSlots; ++slot) {
        store.setValue(slotKey("BookMarkText", slot), settings.BookMarkText[slot]);
        store.setValue(slotKey("BookMarkSection", slot), settings.BookMarkSection[slot]);
        store.setValue(slotKey("BookMarkPage", slot), settings.BookMarkPage[slot]);
        store.setValue(slotKey("BookMarkID", slot), settings.BookMarkID[slot]);
    }

    // The outcome is taken before pending events run, so nothing their handlers do can change what
    // is returned. Events are skipped when no application object exists.
    const bool written = store.sync();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return written;
}

} // namespace orisande
