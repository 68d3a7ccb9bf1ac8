#include "MacroList.h"

#include "FixedRecord.h"

namespace {
constexpr qsizetype kCmdDataOffset = 152;
constexpr qsizetype kCmdDataStride = 252;
constexpr qsizetype kCmdNameOffset = 12248;
constexpr qsizetype kCmdNameStride = 52;
constexpr qsizetype kCmdHelpOffset = 14744;
constexpr qsizetype kCmdHelpStride = 1824;
constexpr qsizetype kCmdHelpLineStride = 152;

bool validMacro(int k) {
    return k >= 1 && k <= TMacroList::kMacros;
}
} // namespace

TMacroList::Field TMacroList::CmdDataField(int k) {
    Q_ASSERT(validMacro(k));
    return {kCmdDataOffset + kCmdDataStride * (k - 1), kCmdDataMax};
}

TMacroList::Field TMacroList::CmdNameField(int k) {
    Q_ASSERT(validMacro(k));
    return {kCmdNameOffset + kCmdNameStride * (k - 1), kCmdNameMax};
}

TMacroList::Field TMacroList::CmdHelpField(int k, int j) {
    Q_ASSERT(validMacro(k) && j >= 1 && j <= kHelpLines);
    return {kCmdHelpOffset + kCmdHelpStride * (k - 1) + kCmdHelpLineStride * (j - 1), kCmdHelpMax};
}

TMacroList::TMacroList() : m_raw(FixedRecord::zeros<kSize>()) {}

TMacroList::TMacroList(const QByteArray& record) : m_raw(FixedRecord::sized(record, kSize)) {}

QByteArray TMacroList::bytes(Field field) const {
    return FixedRecord::readShortString(m_raw, field.offset, field.capacity);
}

void TMacroList::setBytes(Field field, const QByteArray& text) {
    FixedRecord::writeShortString(m_raw, field.offset, field.capacity, text);
}

QString TMacroList::text(Field field) const {
    return FixedRecord::readText(m_raw, field.offset, field.capacity);
}

void TMacroList::setText(Field field, const QString& text) {
    FixedRecord::writeText(m_raw, field.offset, field.capacity, text);
}

QStringList TMacroList::CmdHelpLines(int k) const {
    QStringList lines;
    for (int j = 1; j <= kHelpLines; ++j)
        lines << CmdHelp(k, j);
    return lines;
}

void TMacroList::setCmdHelpLines(int k, const QStringList& lines) {
    for (int j = 1; j <= kHelpLines; ++j)
        setCmdHelp(k, j, lines.value(j - 1));
}

QStringList TMacroList::CmdNameList() const {
    QStringList names;
    for (int k = 1; k <= kMacros; ++k)
        names << CmdName(k);
    return names;
}

QStringList TMacroList::CmdDataList() const {
    QStringList commands;
    for (int k = 1; k <= kMacros; ++k)
        commands << CmdData(k);
    return commands;
}

std::int32_t TMacroList::Marker() const {
    return FixedRecord::readInt32(m_raw, kMarkerOffset);
}

void TMacroList::setMarker(std::int32_t value) {
    FixedRecord::writeInt32(m_raw, kMarkerOffset, value);
}

std::int32_t TMacroList::HexMode() const {
    return FixedRecord::readInt32(m_raw, kHexModeOffset);
}

void TMacroList::setHex(bool hex) {
    FixedRecord::writeInt32(m_raw, kHexModeOffset, hex ? 1 : 0);
}

void TMacroList::clearTexts() {
    setBytes(ListNameField(), {});
    for (int k = 1; k <= kMacros; ++k) {
        setBytes(CmdDataField(k), {});
        setBytes(CmdNameField(k), {});
        for (int j = 1; j <= kHelpLines; ++j)
            setBytes(CmdHelpField(k, j), {});
    }
}

void TMacroList::resetToDefaults(int n) {
    clearTexts();
    setBytes(ListNameField(), "List " + QByteArray::number(n));
    setMarker(kMarkerValue);
    setHex(false);
    setBytes(TailField(), "$0D");
}
