#include "ExtraSettings.h"

#include "RegularFile.h"

#include <QDir>

ExtraSettings::ExtraSettings(const QString& workDir)
    : m_path(QDir(workDir).filePath(QString::fromLatin1(FileName))),
      m_problem(regularFileProblem(m_path)) {
    if (m_problem.isEmpty())
        m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
}

ExtraSettings::~ExtraSettings() = default;

QVariant ExtraSettings::value(const QString& key, const QVariant& fallback) const {
    if (!m_settings)
        return fallback;
    return m_settings->value(key, fallback);
}

bool ExtraSettings::setValue(const QString& key, const QVariant& value) {
    if (!m_settings)
        return false;
    m_settings->setValue(key, value);
    m_settings->sync();
    // The status keeps the first error met: a file that could not be parsed when it was
    // read is rewritten whole by the sync and is no failure to write.
    return m_settings->status() != QSettings::AccessError;
}

bool ExtraSettings::deviceColours() const {
    return value(QString::fromLatin1(DeviceColoursKey), false).toBool();
}

bool ExtraSettings::setDeviceColours(bool on) {
    return setValue(QString::fromLatin1(DeviceColoursKey), on);
}

Charset ExtraSettings::trafficCharset() const {
    const QString name = value(QString::fromLatin1(TrafficCodePageKey)).toString();
    return Charsets::fromName(name).value_or(Charset::Windows1251);
}

bool ExtraSettings::setTrafficCharset(Charset charset) {
    return setValue(QString::fromLatin1(TrafficCodePageKey), Charsets::name(charset));
}
