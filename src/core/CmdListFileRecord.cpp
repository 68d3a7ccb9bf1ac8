#include "CmdRecords.h"

#include "FixedRecord.h"

using namespace FixedRecord;

namespace {

constexpr qsizetype kManual = 0;
constexpr qsizetype kAuto = 1;
constexpr qsizetype kCyclic = 2;
constexpr qsizetype kAllLists = 3;
constexpr qsizetype kFirstList = 4;
constexpr qsizetype kLastList = 8;
constexpr qsizetype kConfigBytes = 12;
constexpr qsizetype kConfigInts = 16;
constexpr qsizetype kConfigString = 32;

} // namespace

TCmdListConfig::TCmdListConfig(const QByteArray& bytes) : m_bytes(sized(bytes, Size)) {}

bool TCmdListConfig::ManualChecked() const {
    return readBool(m_bytes, kManual);
}
void TCmdListConfig::setManualChecked(bool on) {
    writeBool(m_bytes, kManual, on);
}
bool TCmdListConfig::AutoChecked() const {
    return readBool(m_bytes, kAuto);
}
void TCmdListConfig::setAutoChecked(bool on) {
    writeBool(m_bytes, kAuto, on);
}
bool TCmdListConfig::CyclicChecked() const {
    return readBool(m_bytes, kCyclic);
}
void TCmdListConfig::setCyclicChecked(bool on) {
    writeBool(m_bytes, kCyclic, on);
}
bool TCmdListConfig::AllListsChecked() const {
    return readBool(m_bytes, kAllLists);
}
void TCmdListConfig::setAllListsChecked(bool on) {
    writeBool(m_bytes, kAllLists, on);
}
std::int32_t TCmdListConfig::FirstList() const {
    return readInt32(m_bytes, kFirstList);
}
void TCmdListConfig::setFirstList(std::int32_t list) {
    writeInt32(m_bytes, kFirstList, list);
}
std::int32_t TCmdListConfig::LastList() const {
    return readInt32(m_bytes, kLastList);
}
void TCmdListConfig::setLastList(std::int32_t list) {
    writeInt32(m_bytes, kLastList, list);
}

void TCmdListConfig::setDefaults() {
    setManualChecked(true);
    setAutoChecked(false);
    setCyclicChecked(false);
    setAllListsChecked(false);
    setFirstList(1);
    setLastList(100);
    for (int i = 0; i < 3; ++i)
        writeUInt8(m_bytes, kConfigBytes + i, 1);
    for (int i = 0; i < 4; ++i)
        writeInt32(m_bytes, kConfigInts + 4 * i, 0);
    writeShortString(m_bytes, kConfigString, kShortStringMax, {});
}

TCmdListFile::TCmdListFile(const QByteArray& bytes) {
    for (int l = 1; l <= ListCount; ++l)
        list(l) = TCmdList(bytes.mid(TCmdList::Size * (l - 1), TCmdList::Size));
    m_config = TCmdListConfig(bytes.mid(ConfigOffset, TCmdListConfig::Size));
}

QByteArray TCmdListFile::bytes() const {
    QByteArray out;
    out.reserve(Size);
    for (const TCmdList& l : m_lists)
        out.append(l.bytes());
    out.append(m_config.bytes());
    return out;
}
