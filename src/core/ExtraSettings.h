#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// Settings beyond the main settings record, whose fixed layout has no room for them: named
// values in an INI file of their own in the working directory, so the record's file stays
// byte for byte what it is. Each value is written when it is set; a missing or unreadable
// value reads as its default.
class ExtraSettings {
public:
    static constexpr const char* FileName = "Parvelo.ini";

    explicit ExtraSettings(const QString& workDir);

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    // False when the file could not be written.
    bool setValue(const QString& key, const QVariant& value);

    QString fileName() const { return m_settings.fileName(); }

private:
    QSettings m_settings;
};
