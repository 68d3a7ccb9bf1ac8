#include "ExtraSettings.h"

#include <QDir>

ExtraSettings::ExtraSettings(const QString& workDir)
    : m_settings(QDir(workDir).filePath(QString::fromLatin1(FileName)), QSettings::IniFormat) {}

QVariant ExtraSettings::value(const QString& key, const QVariant& fallback) const {
    return m_settings.value(key, fallback);
}

bool ExtraSettings::setValue(const QString& key, const QVariant& value) {
    m_settings.setValue(key, value);
    m_settings.sync();
    // The status keeps the first error met: a file that could not be parsed when it was
    // read is rewritten whole by the sync and is no failure to write.
    return m_settings.status() != QSettings::AccessError;
}
