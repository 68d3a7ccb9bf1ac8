#pragma once

#include "Charset.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// Settings beyond the main settings record, whose fixed layout has no room for them: named
// values in an INI file of their own in the working directory, so the record's file stays
// byte for byte what it is. Each value is written when it is set; a missing or unreadable
// value reads as its default.
class ExtraSettings {
public:
    static constexpr const char* FileName = "Parvelo.ini";
    static constexpr const char* TrafficCodePageKey = "Traffic/CodePage";
    static constexpr const char* DeviceColoursKey = "View/AnsiColours";
    // The frame's parity and flow control, by their stored names (FrameFormat).
    static constexpr const char* ParityKey = "Line/Parity";
    static constexpr const char* FlowKey = "Line/FlowControl";

    explicit ExtraSettings(const QString& workDir);
    ~ExtraSettings();

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    // False when the file could not be written.
    bool setValue(const QString& key, const QVariant& value);

    // The code page of the traffic; Windows-1251 unless another one was chosen.
    Charset trafficCharset() const;
    bool setTrafficCharset(Charset charset);
    // The device's ANSI colours drawn in the text windows; off unless chosen.
    bool deviceColours() const;
    bool setDeviceColours(bool on);

    QString fileName() const { return m_path; }
    // Why the file is left alone (it is a FIFO, a directory or a device, which would hold
    // the start or fail every write): the defaults hold and nothing is written. Empty for
    // a regular or missing file.
    QString problem() const { return m_problem; }

private:
    QString m_path;
    QString m_problem;
    // None while the file is left alone: QSettings reads its file as it is made.
    std::unique_ptr<QSettings> m_settings;
};
