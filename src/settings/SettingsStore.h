#pragma once

#include "settings/ProgramSettings.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSettings;

namespace orisande {

// How the settings file stood when the store first read it.
enum class SettingsFileState
{
    Readable,   // read, or not there yet
    Unreadable, // there, but it could not be opened (permissions)
    Damaged,    // read, but not all of it is a settings file
};

// The per-user settings store: an INI file (application "Veldrona", group
// "Settings"). Keys are found regardless of letter case; writing a key
// replaces any spelling of it, so no key is ever duplicated.
class SettingsStore final
{
public:
    // The reader's store in the per-user configuration folder.
    SettingsStore();
    // A store in an explicit file (tests).
    explicit SettingsStore(const QString& iniPath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString fileName() const;
    SettingsFileState fileState() const { return m_fileState; }
    QString value(const QString& key, const QString& defaultValue) const;

    // Reads of every key in a row (LoadSettings): while one lives, value()
    // takes the list of the file's keys once instead of at each key. Nothing
    // is written meanwhile.
    class ReadingAll final
    {
    public:
        explicit ReadingAll(const SettingsStore& store);
        ~ReadingAll();
        ReadingAll(const ReadingAll&) = delete;
        ReadingAll& operator=(const ReadingAll&) = delete;

    private:
        const SettingsStore& m_store;
    };
    void setValue(const QString& key, const QString& value);
    // Writes pending changes to disk; false when the file cannot be written.
    bool sync();

private:
    std::unique_ptr<QSettings> m_settings;
    mutable std::optional<QStringList> m_keysRead; // while ReadingAll lives
    SettingsFileState m_fileState = SettingsFileState::Readable;
};

// Reads every key into settings: the record Settings, CommunityName and the
// bookmark table. A value that does not convert (or a ParagraphsPerPage
// outside 1..10) gets its default.
void LoadSettings(SettingsStore& store, ProgramSettings& settings);
// The same, returning the keys whose stored values were unusable and were
// replaced by their defaults (in reading order, spelled as they are written).
QStringList LoadSettingsReportingBadKeys(SettingsStore& store, ProgramSettings& settings);
// Writes every key from settings and the file to disk, then lets pending
// events run once. False when the file could not be written.
bool SaveSettings(SettingsStore& store, const ProgramSettings& settings);
// The in-memory state that an empty store gives.
SettingsRecord DefaultSettings();
inline const QString DefaultCommunityName =
    QStringLiteral("The Local Spiritual Assembly of the Bah\u00e1'\u00eds of ");

// Colour values are 0x00BBGGRR.
unsigned int ColourToRgb(qint32 bgr); // as 0xRRGGBB
qint32 RgbToColour(unsigned int rgb);

} // namespace orisande
