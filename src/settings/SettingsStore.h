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

} // namespace orisande
