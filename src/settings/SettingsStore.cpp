#include "settings/SettingsStore.h"

#include <QMap>
#include <QSettings>

namespace orisande {
namespace {

const QString GroupName = QStringLiteral("Settings");
const QString StoreName = QStringLiteral("Veldrona");

SettingsFileState stateAfterReading(const QSettings& settings)
{
    switch (settings.status()) {
    case QSettings::AccessError:
        return SettingsFileState::Unreadable;
    case QSettings::FormatError:
        return SettingsFileState::Damaged;
    case QSettings::NoError:
        break;
    }
    return SettingsFileState::Readable;
}

// An INI value is text, or a list when it held unquoted commas (an edited file).
QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// The keys and values of the program's group, as text.
QMap<QString, QString> groupContents(QSettings& settings)
{
    QMap<QString, QString> contents;
    settings.beginGroup(GroupName);
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys)
        contents.insert(key, textOf(settings.value(key)));
    settings.endGroup();
    return contents;
}

// Whether the file on disk holds the program's group exactly as it is held
// in memory. Lines of a damaged file that no key came from do not count.
bool fileMatches(QSettings& held)
{
    QSettings onDisk(held.fileName(), QSettings::IniFormat);
    if (onDisk.status() == QSettings::AccessError)
        return false;
    return groupContents(onDisk) == groupContents(held);
}

} // namespace

SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, StoreName,
                                             StoreName))
{
    // One file per reader: no organisation-wide or system-wide files mixed in.
    m_settings->setFallbacksEnabled(false);
    m_fileState = stateAfterReading(*m_settings);
}

SettingsStore::SettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
    m_fileState = stateAfterReading(*m_settings);
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::fileName() const
{
    return m_settings->fileName();
}

QString SettingsStore::value(const QString& key, const QString& defaultValue) const
{
    m_settings->beginGroup(GroupName);
    QString found;
    const QStringList keys = m_keysRead ? *m_keysRead : m_settings->childKeys();
    for (const QString& candidate : keys) {
        if (candidate == key) {
            found = candidate;
            break;
        }
        if (found.isEmpty() && candidate.compare(key, Qt::CaseInsensitive) == 0)
            found = candidate;
    }
    const QVariant stored = found.isEmpty() ? QVariant() : m_settings->value(found);
    m_settings->endGroup();
    return found.isEmpty() ? defaultValue : textOf(stored);
}

SettingsStore::ReadingAll::ReadingAll(const SettingsStore& store) : m_store(store)
{
    m_store.m_settings->beginGroup(GroupName);
    m_store.m_keysRead = m_store.m_settings->childKeys();
    m_store.m_settings->endGroup();
}

SettingsStore::ReadingAll::~ReadingAll()
{
    m_store.m_keysRead.reset();
}

void SettingsStore::setValue(const QString& key, const QString& value)
{
    m_settings->beginGroup(GroupName);
    const QStringList keys = m_settings->childKeys();
    for (const QString& candidate : keys) {
        if (candidate != key && candidate.compare(key, Qt::CaseInsensitive) == 0)
            m_settings->remove(candidate);
    }
    m_settings->setValue(key, value);
    m_settings->endGroup();
}

bool SettingsStore::sync()
{
    const QSettings::Status before = m_settings->status();
    m_settings->sync();
    if (before == QSettings::NoError)
        return m_settings->status() == QSettings::NoError;
    // QSettings goes on reporting the first error it met (often one of reading
    // the file), which says nothing about this write: look at the file itself.
    return fileMatches(*m_settings);
}

} // namespace orisande
