/*
 * Reads and writes the sending settings as fields at fixed byte offsets inside one byte image. It
 * also splits the whole file image into 100 list records followed by the settings block, and joins
 * them back in that same order. Each setter writes over only its own field's bytes, so every other
 * byte of the block is kept as loaded.
 */
#include "CmdRecords.h"

#include "FixedRecord.h"

using namespace FixedRecord;

namespace {

// Four one-byte flags sit at 0..3 and two 32-bit integers at 4 and 8. Three bytes at 12, four
// integers at 16..31 and a short string at 32 are written only by setDefaults.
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

CmdListConfig::CmdListConfig(const QByteArray& bytes) : m_bytes(sized(bytes, Size)) {}

bool CmdListConfig::ManualChecked() const {
    return readBool(m_bytes, kManual);
}
void CmdListConfig::setManualChecked(bool on) {
    writeBool(m_bytes, kManual, on);
}
bool CmdListConfig::AutoChecked() const {
    return readBool(m_bytes, kAuto);
}
void CmdListConfig::setAutoChecked(bool on) {
    writeBool(m_bytes, kAuto, on);
}
bool CmdListConfig::CyclicChecked() const {
    return readBool(m_bytes, kCyclic);
}
void CmdListConfig::setCyclicChecked(bool on) {
    writeBool(m_bytes, kCyclic, on);
}
bool CmdListConfig::AllListsChecked() const {
    return readBool(m_bytes, kAllLists);
}
void CmdListConfig::setAllListsChecked(bool on) {
    writeBool(m_bytes, kAllLists, on);
}
std::int32_t CmdListConfig::FirstList() const {
    return readInt32(m_bytes, kFirstList);
}
void CmdListConfig::setFirstList(std::int32_t list) {
    writeInt32(m_bytes, kFirstList, list);
}
std::int32_t CmdListConfig::LastList() const {
    return readInt32(m_bytes, kLastList);
}
void CmdListConfig::setLastList(std::int32_t list) {
    writeInt32(m_bytes, kLastList, list);
}

// Manual sending over lists 1..100 with every other flag off. All unnamed fields are written too,
// so a reset block holds no old bytes in them.
void CmdListConfig::setDefaults() {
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

// A short input gives short slices, which the record constructors pad with zeros. For example,
// list 3 starts at 2 * 27536 = 55072, and the settings start at ConfigOffset, 2753600.
CmdListFile::CmdListFile(const QByteArray& bytes) {
    for (int l = 1; l <= ListCount; ++l)
        list(l) = CmdList(bytes.mid(CmdList::Size * (l - 1), CmdList::Size));
    m_config = CmdListConfig(bytes.mid(ConfigOffset, CmdListConfig::Size));
}

// Lists 1..100 come first and the settings last, matching the offsets the constructor reads. Each
// part gives its full size, so the result is 100 * 27536 + 288 = 2753888 bytes.
QByteArray CmdListFile::bytes() const {
    QByteArray out;
    out.reserve(Size);
    for (const CmdList& l : m_lists)
        out.append(l.bytes());
    out.append(m_config.bytes());
    return out;
}
