#include "MainSettings.h"

#include "FileError.h"
#include "FixedRecord.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace FixedRecord;

MainSettings::MainSettings() : m_raw(kSize, '\0') {}

MainSettings::MainSettings(const QByteArray& record) : m_raw(sized(record, kSize)) {}

std::int32_t MainSettings::i32(qsizetype offset) const {
    return readInt32(m_raw, offset);
}
void MainSettings::setI32(qsizetype offset, std::int32_t value) {
    writeInt32(m_raw, offset, value);
}
std::uint32_t MainSettings::u32(qsizetype offset) const {
    return readUInt32(m_raw, offset);
}
void MainSettings::setU32(qsizetype offset, std::uint32_t value) {
    writeUInt32(m_raw, offset, value);
}
std::uint8_t MainSettings::u8(qsizetype offset) const {
    return readUInt8(m_raw, offset);
}
void MainSettings::setU8(qsizetype offset, std::uint8_t value) {
    writeUInt8(m_raw, offset, value);
}
bool MainSettings::flag(qsizetype offset) const {
    return readBool(m_raw, offset);
}
void MainSettings::setFlag(qsizetype offset, bool on) {
    writeBool(m_raw, offset, on);
}
QString MainSettings::text(qsizetype offset, int capacity) const {
    return readText(m_raw, offset, capacity);
}
void MainSettings::setText(qsizetype offset, int capacity, const QString& text) {
    writeText(m_raw, offset, capacity, text);
}

// A negative time-out would close every packet at once; no time-out is the nearest sense.
std::int32_t MainSettings::TimeRx() const {
    return std::max(0, i32(kTimeRx));
}

SendMode MainSettings::sendMode() const {
    const std::uint8_t code = u8(kSendMode);
    if (code < std::uint8_t(SendMode::Manual) || code > std::uint8_t(SendMode::Periodic))
        return SendMode::Manual;
    return SendMode(code);
}

// A list number outside the store would index past it; the first list is always there.
std::int32_t MainSettings::CurrentList() const {
    const std::int32_t n = i32(kCurrentList);
    return n >= 1 && n <= 100 ? n : 1;
}

StoreLoad MainSettings::load(const QString& path) {
    const WriteHold hold = m_hold;
    *this = MainSettings();
    m_hold = hold;
    const ReadResult file = readFile(path, kSize);
    if (!file.exists) {
        if (m_hold.held())
            return {StoreLoad::Outcome::Created, {}, {}};
        // The empty file stands for "settings not yet written"; a start that finds it so
        // (the run before never reached shutdown) takes the defaults without a word.
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return {StoreLoad::Outcome::Created, {}, fileError(path, created.errorString())};
        return {StoreLoad::Outcome::Created, {}, {}};
    }
    if (!file.error.isEmpty()) {
        // The controls keep their start values: a record gathered from them is not the
        // user's, and must not replace a file that may be good behind a passing fault.
        m_hold.hold(WriteHold::unreadable(file.error));
        return {StoreLoad::Outcome::Unreadable, {}, file.error};
    }
    // Empty is the state the first start leaves until the first clean close: the settings
    // are not yet written, which is no damage to report.
    if (file.data.isEmpty())
        return {StoreLoad::Outcome::Read, {}, {}};
    if (file.data.size() < kSize) {
        // The file is left as it is: shutdown writes the whole record anyway.
        return {StoreLoad::Outcome::Reset,
                QStringLiteral("%1: unexpected end of file (%2 of %3 bytes)")
                    .arg(QFileInfo(path).fileName())
                    .arg(file.data.size())
                    .arg(kSize),
                {}};
    }
    *this = MainSettings(file.data);
    m_hold = hold;
    return {};
}

StoreSave MainSettings::save(const QString& path) const {
    if (m_hold.held())
        return m_hold.withheld();
    const QString error = writeFileAtomically(path, m_raw);
    return {error.isEmpty(), error, {}};
}

void MainSettings::copyField(PortField field, const MainSettings& from) {
    const auto copy = [&](qsizetype offset, qsizetype size) {
        m_raw.replace(offset, size, from.m_raw.mid(offset, size));
    };
    switch (field) {
    case PortField::PortName:
        copy(kPortName, 1 + kPortNameMax);
        break;
    case PortField::BaudRate:
        copy(kBaudIndex, 1);
        copy(kBaudText, 1 + kBaudTextMax);
        break;
    case PortField::TimeRx:
        copy(kTimeRx, 4);
        break;
    }
}
