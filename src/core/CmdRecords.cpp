/*
 * Keeps each command and each list as byte images whose fields are read and written at fixed
 * offsets. An entry is one 844-byte image. A list holds its name and trailing fields in a joined
 * frame, and its 32 entries as separate records. The constructor cuts a full list record into
 * these pieces, and bytes() puts them back in the record's order. sameFields compares only the
 * named and reserved fields, so loose bytes after a string's text do not make two records differ.
 */
#include "CmdRecords.h"

#include "FixedRecord.h"

using namespace FixedRecord;

namespace {

// CmdEntry
constexpr qsizetype kEnabled = 0;
// Text occupies 1..256, tail 257..307, pause 308, help 316..571, reserved string 572..827,
// reserved byte 828, and three integers 832..843, ending at Size 844.
constexpr qsizetype kCmdText = 1;
constexpr qsizetype kTail = 257;
constexpr qsizetype kPauseMs = 308;
constexpr qsizetype kEntryReserved1 = 312;
constexpr qsizetype kHelp = 316;
constexpr qsizetype kEntryReserved2 = 572;
constexpr qsizetype kEntryReserved3 = 828;
constexpr qsizetype kEntryReserved4 = 832;
constexpr int kReserved4Count = 3;

// CmdList
constexpr qsizetype kListName = 0;
// The entries occupy 256..27263. Marker, reserved string 27268..27523, IsCurrent 27524, HexMode
// 27528 and an integer at 27532 end at Size 27536.
constexpr qsizetype kEntries = 256;
constexpr qsizetype kMarker = 27264;
constexpr qsizetype kListReserved1 = 27268;
constexpr qsizetype kIsCurrent = 27524;
constexpr qsizetype kHexMode = 27528;
constexpr qsizetype kListReserved2 = 27532;
// A list keeps the bytes around its entries in a frame of their own, without the entry
// area between them: the entries keep theirs, and a list costs its bytes once.
constexpr qsizetype kEntryArea = CmdEntry::Size * CmdList::RowCount;
static_assert(kEntries + kEntryArea == kMarker);
// The frame is 27536 - 27008 = 528 bytes: 256 before the entries and 272 after them.
constexpr qsizetype kFrameSize = CmdList::Size - kEntryArea;
// Offsets past the entries move back by the entry area, so IsCurrent at 27524 becomes 516 in the
// frame. The name at 0 stays at 0.
constexpr qsizetype inFrame(qsizetype recordOffset) {
    return recordOffset < kEntries ? recordOffset : recordOffset - kEntryArea;
}

const char kDefaultHelp[] = "Double click will open the command editing window";

bool sameString(const QByteArray& a, const QByteArray& b, qsizetype offset, int capacity) {
    return readShortString(a, offset, capacity) == readShortString(b, offset, capacity);
}
bool sameInt(const QByteArray& a, const QByteArray& b, qsizetype offset) {
    return readInt32(a, offset) == readInt32(b, offset);
}

} // namespace

// Any input length works: it is cut or zero-padded to 844 bytes.
CmdEntry::CmdEntry(const QByteArray& bytes) : m_bytes(sized(bytes, Size)) {}

bool CmdEntry::Enabled() const {
    return readBool(m_bytes, kEnabled);
}
void CmdEntry::setEnabled(bool on) {
    writeBool(m_bytes, kEnabled, on);
}
QString CmdEntry::CmdText() const {
    return readText(m_bytes, kCmdText, TextMax);
}
void CmdEntry::setCmdText(const QString& text) {
    writeText(m_bytes, kCmdText, TextMax, text);
}
QString CmdEntry::Tail() const {
    return readText(m_bytes, kTail, TailMax);
}
void CmdEntry::setTail(const QString& text) {
    writeText(m_bytes, kTail, TailMax, text);
}
std::int32_t CmdEntry::PauseMs() const {
    return readInt32(m_bytes, kPauseMs);
}
void CmdEntry::setPauseMs(std::int32_t ms) {
    writeInt32(m_bytes, kPauseMs, ms);
}
QString CmdEntry::Help() const {
    return readText(m_bytes, kHelp, TextMax);
}
void CmdEntry::setHelp(const QString& text) {
    writeText(m_bytes, kHelp, TextMax, text);
}

// For example, list 2, row 5 is named "Cmd_2_5". Reserved fields are zeroed so a reset entry keeps
// none of its old bytes.
void CmdEntry::setDefaults(int list, int row) {
    setEnabled(false);
    setCmdText(QStringLiteral("Cmd_%1_%2").arg(list).arg(row));
    setTail(QStringLiteral("$0D"));
    setPauseMs(1000);
    writeInt32(m_bytes, kEntryReserved1, 0);
    setHelp(QString::fromLatin1(kDefaultHelp));
    writeShortString(m_bytes, kEntryReserved2, kShortStringMax, {});
    writeUInt8(m_bytes, kEntryReserved3, 0);
    for (int i = 0; i < kReserved4Count; ++i)
        writeInt32(m_bytes, kEntryReserved4 + 4 * i, 0);
}

// Enabled is compared as a boolean, so stored 1 and 2 count as equal. The check stops at the first
// field that differs.
bool CmdEntry::sameFields(const CmdEntry& other) const {
    const QByteArray& o = other.m_bytes;
    if (Enabled() != other.Enabled() || !sameString(m_bytes, o, kCmdText, TextMax) ||
        !sameString(m_bytes, o, kTail, TailMax) || !sameInt(m_bytes, o, kPauseMs) ||
        !sameInt(m_bytes, o, kEntryReserved1) || !sameString(m_bytes, o, kHelp, TextMax) ||
        !sameString(m_bytes, o, kEntryReserved2, kShortStringMax) ||
        readUInt8(m_bytes, kEntryReserved3) != readUInt8(o, kEntryReserved3))
        return false;
    for (int i = 0; i < kReserved4Count; ++i) {
        if (!sameInt(m_bytes, o, kEntryReserved4 + 4 * i))
            return false;
    }
    return true;
}

// A default list is all zero bytes, so its Marker is 0 and not ListMarker.
CmdList::CmdList() : m_frame(zeros<kFrameSize>()) {}

CmdList::CmdList(const QByteArray& bytes) {
    const QByteArray record = sized(bytes, Size);
    // The frame takes the 256 name bytes and the 272 bytes from the marker onward, skipping the
    // entries.
    m_frame = record.first(kEntries) + record.sliced(kMarker);
    for (int row = 1; row <= RowCount; ++row)
        entry(row) = CmdEntry(record.mid(kEntries + CmdEntry::Size * (row - 1), CmdEntry::Size));
}

// Name area, then the 32 entries of 844 bytes each, then the rest of the frame, rebuild the record
// in file order.
QByteArray CmdList::bytes() const {
    QByteArray out;
    out.reserve(Size);
    out += m_frame.first(kEntries);
    for (int row = 1; row <= RowCount; ++row)
        out += entry(row).bytes();
    out += m_frame.sliced(kEntries);
    return out;
}

QString CmdList::ListName() const {
    return readText(m_frame, inFrame(kListName), kShortStringMax);
}
void CmdList::setListName(const QString& name) {
    writeText(m_frame, inFrame(kListName), kShortStringMax, name);
}
std::int32_t CmdList::Marker() const {
    return readInt32(m_frame, inFrame(kMarker));
}
bool CmdList::IsCurrent() const {
    return readBool(m_frame, inFrame(kIsCurrent));
}
void CmdList::setIsCurrent(bool current) {
    writeBool(m_frame, inFrame(kIsCurrent), current);
}
std::int32_t CmdList::HexMode() const {
    return readInt32(m_frame, inFrame(kHexMode));
}
void CmdList::setHexMode(std::int32_t mode) {
    writeInt32(m_frame, inFrame(kHexMode), mode);
}

// The marker is written here, so a reset list carries ListMarker. Every list's IsCurrent is
// cleared.
void CmdList::setDefaults(int list) {
    setListName(QStringLiteral("List_%1").arg(list));
    writeInt32(m_frame, inFrame(kMarker), ListMarker);
    writeShortString(m_frame, inFrame(kListReserved1), kShortStringMax, {});
    setIsCurrent(false);
    setHexMode(0);
    writeInt32(m_frame, inFrame(kListReserved2), 0);
    for (int row = 1; row <= RowCount; ++row)
        entry(row).setDefaults(list, row);
}

// Frame fields are compared first, then the entries row by row, stopping at the first difference.
bool CmdList::sameFields(const CmdList& other) const {
    const QByteArray& o = other.m_frame;
    if (!sameString(m_frame, o, inFrame(kListName), kShortStringMax) ||
        !sameInt(m_frame, o, inFrame(kMarker)) ||
        !sameString(m_frame, o, inFrame(kListReserved1), kShortStringMax) ||
        IsCurrent() != other.IsCurrent() || !sameInt(m_frame, o, inFrame(kHexMode)) ||
        !sameInt(m_frame, o, inFrame(kListReserved2)))
        return false;
    for (int row = 1; row <= RowCount; ++row) {
        if (!entry(row).sameFields(other.entry(row)))
            return false;
    }
    return true;
}
