#include "CmdRecords.h"

#include "FixedRecord.h"

using namespace FixedRecord;

namespace {

// TCmdEntry
constexpr qsizetype kEnabled = 0;
constexpr qsizetype kCmdText = 1;
constexpr qsizetype kTail = 257;
constexpr qsizetype kPauseMs = 308;
constexpr qsizetype kEntryReserved1 = 312;
constexpr qsizetype kHelp = 316;
constexpr qsizetype kEntryReserved2 = 572;
constexpr qsizetype kEntryReserved3 = 828;
constexpr qsizetype kEntryReserved4 = 832;
constexpr int kReserved4Count = 3;

// TCmdList
constexpr qsizetype kListName = 0;
constexpr qsizetype kEntries = 256;
constexpr qsizetype kMarker = 27264;
constexpr qsizetype kListReserved1 = 27268;
constexpr qsizetype kIsCurrent = 27524;
constexpr qsizetype kHexMode = 27528;
constexpr qsizetype kListReserved2 = 27532;

const char kDefaultHelp[] = "Double click will open the command editing window";

bool sameString(const QByteArray& a, const QByteArray& b, qsizetype offset, int capacity) {
    return readShortString(a, offset, capacity) == readShortString(b, offset, capacity);
}
bool sameInt(const QByteArray& a, const QByteArray& b, qsizetype offset) {
    return readInt32(a, offset) == readInt32(b, offset);
}

} // namespace

TCmdEntry::TCmdEntry(const QByteArray& bytes) : m_bytes(sized(bytes, Size)) {}

bool TCmdEntry::Enabled() const {
    return readBool(m_bytes, kEnabled);
}
void TCmdEntry::setEnabled(bool on) {
    writeBool(m_bytes, kEnabled, on);
}
QString TCmdEntry::CmdText() const {
    return readText(m_bytes, kCmdText, TextMax);
}
void TCmdEntry::setCmdText(const QString& text) {
    writeText(m_bytes, kCmdText, TextMax, text);
}
QString TCmdEntry::Tail() const {
    return readText(m_bytes, kTail, TailMax);
}
void TCmdEntry::setTail(const QString& text) {
    writeText(m_bytes, kTail, TailMax, text);
}
std::int32_t TCmdEntry::PauseMs() const {
    return readInt32(m_bytes, kPauseMs);
}
void TCmdEntry::setPauseMs(std::int32_t ms) {
    writeInt32(m_bytes, kPauseMs, ms);
}
QString TCmdEntry::Help() const {
    return readText(m_bytes, kHelp, TextMax);
}
void TCmdEntry::setHelp(const QString& text) {
    writeText(m_bytes, kHelp, TextMax, text);
}

void TCmdEntry::setDefaults(int list, int row) {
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

bool TCmdEntry::sameFields(const TCmdEntry& other) const {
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

TCmdList::TCmdList() : m_frame(zeros<Size>()) {}

TCmdList::TCmdList(const QByteArray& bytes) : m_frame(sized(bytes, Size)) {
    for (int row = 1; row <= RowCount; ++row)
        entry(row) =
            TCmdEntry(m_frame.mid(kEntries + TCmdEntry::Size * (row - 1), TCmdEntry::Size));
}

QByteArray TCmdList::bytes() const {
    QByteArray out = m_frame;
    for (int row = 1; row <= RowCount; ++row)
        out.replace(kEntries + TCmdEntry::Size * (row - 1), TCmdEntry::Size, entry(row).bytes());
    return out;
}

QString TCmdList::ListName() const {
    return readText(m_frame, kListName, kShortStringMax);
}
void TCmdList::setListName(const QString& name) {
    writeText(m_frame, kListName, kShortStringMax, name);
}
std::int32_t TCmdList::Marker() const {
    return readInt32(m_frame, kMarker);
}
bool TCmdList::IsCurrent() const {
    return readBool(m_frame, kIsCurrent);
}
void TCmdList::setIsCurrent(bool current) {
    writeBool(m_frame, kIsCurrent, current);
}
std::int32_t TCmdList::HexMode() const {
    return readInt32(m_frame, kHexMode);
}
void TCmdList::setHexMode(std::int32_t mode) {
    writeInt32(m_frame, kHexMode, mode);
}

void TCmdList::setDefaults(int list) {
    setListName(QStringLiteral("List_%1").arg(list));
    writeInt32(m_frame, kMarker, ListMarker);
    writeShortString(m_frame, kListReserved1, kShortStringMax, {});
    setIsCurrent(false);
    setHexMode(0);
    writeInt32(m_frame, kListReserved2, 0);
    for (int row = 1; row <= RowCount; ++row)
        entry(row).setDefaults(list, row);
}

bool TCmdList::sameFields(const TCmdList& other) const {
    const QByteArray& o = other.m_frame;
    if (!sameString(m_frame, o, kListName, kShortStringMax) || !sameInt(m_frame, o, kMarker) ||
        !sameString(m_frame, o, kListReserved1, kShortStringMax) ||
        IsCurrent() != other.IsCurrent() || !sameInt(m_frame, o, kHexMode) ||
        !sameInt(m_frame, o, kListReserved2))
        return false;
    for (int row = 1; row <= RowCount; ++row) {
        if (!entry(row).sameFields(other.entry(row)))
            return false;
    }
    return true;
}
