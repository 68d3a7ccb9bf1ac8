/*
 * Maps each text of a macro list to a fixed place in its record, and reads and writes it there
 * through the sparse record. Each field spans capacity + 1 bytes and is handled by the
 * short-string helpers. The field functions only compute offsets. The named getters and setters,
 * the list views and the reset all go through bytes, setBytes, text and setText.
 */
#include "MacroList.h"

#include "FixedRecord.h"

namespace {
// The areas follow each other without gaps, because each stride is its capacity plus one. The 48
// commands end at 152 + 48 × 252 = 12248, where the names begin. The names end at 14744, where the
// help lines begin. The 48 blocks of twelve 152-byte help lines end at 102296, the tail's offset.
constexpr qsizetype kCmdDataOffset = 152;
constexpr qsizetype kCmdDataStride = 252;
constexpr qsizetype kCmdNameOffset = 12248;
constexpr qsizetype kCmdNameStride = 52;
constexpr qsizetype kCmdHelpOffset = 14744;
constexpr qsizetype kCmdHelpStride = 1824;
constexpr qsizetype kCmdHelpLineStride = 152;

bool validMacro(int k) {
    return k >= 1 && k <= MacroList::kMacros;
}
} // namespace

MacroList::Field MacroList::CmdDataField(int k) {
    Q_ASSERT(validMacro(k));
    // Macro 2's command lies at 152 + 252 = 404.
    return {kCmdDataOffset + kCmdDataStride * (k - 1), kCmdDataMax};
}

MacroList::Field MacroList::CmdNameField(int k) {
    Q_ASSERT(validMacro(k));
    return {kCmdNameOffset + kCmdNameStride * (k - 1), kCmdNameMax};
}

MacroList::Field MacroList::CmdHelpField(int k, int j) {
    Q_ASSERT(validMacro(k) && j >= 1 && j <= kHelpLines);
    return {kCmdHelpOffset + kCmdHelpStride * (k - 1) + kCmdHelpLineStride * (j - 1), kCmdHelpMax};
}

MacroList::MacroList() : m_record(kSize) {}

MacroList::MacroList(const QByteArray& record) : m_record(record, kSize) {}

// Each field is read and written as a small buffer of its own: the record itself is
// kept in shared pages of zeros (see SparseRecord).
QByteArray MacroList::bytes(Field field) const {
    return FixedRecord::readShortString(m_record.slice(field.offset, field.capacity + 1), 0,
                                        field.capacity);
}

void MacroList::setBytes(Field field, const QByteArray& text) {
    // Starts from the field's current bytes rather than zeros, so whatever writeShortString leaves
    // untouched keeps its stored value.
    QByteArray piece = m_record.slice(field.offset, field.capacity + 1);
    FixedRecord::writeShortString(piece, 0, field.capacity, text);
    m_record.write(field.offset, piece);
}

QString MacroList::text(Field field) const {
    return FixedRecord::readText(m_record.slice(field.offset, field.capacity + 1), 0,
                                 field.capacity);
}

void MacroList::setText(Field field, const QString& text) {
    QByteArray piece = m_record.slice(field.offset, field.capacity + 1);
    FixedRecord::writeText(piece, 0, field.capacity, text);
    m_record.write(field.offset, piece);
}

QStringList MacroList::CmdHelpLines(int k) const {
    QStringList lines;
    for (int j = 1; j <= kHelpLines; ++j)
        lines << CmdHelp(k, j);
    return lines;
}

void MacroList::setCmdHelpLines(int k, const QStringList& lines) {
    for (int j = 1; j <= kHelpLines; ++j)
        setCmdHelp(k, j, lines.value(j - 1));
}

QStringList MacroList::CmdNameList() const {
    QStringList names;
    for (int k = 1; k <= kMacros; ++k)
        names << CmdName(k);
    return names;
}

QStringList MacroList::CmdDataList() const {
    QStringList commands;
    for (int k = 1; k <= kMacros; ++k)
        commands << CmdData(k);
    return commands;
}

std::int32_t MacroList::Marker() const {
    return FixedRecord::readInt32(m_record.slice(kMarkerOffset, 4), 0);
}

void MacroList::setMarker(std::int32_t value) {
    // The four bytes are built from zeros and written whole, replacing what was stored there.
    QByteArray piece(4, '\0');
    FixedRecord::writeInt32(piece, 0, value);
    m_record.write(kMarkerOffset, piece);
}

std::int32_t MacroList::HexMode() const {
    return FixedRecord::readInt32(m_record.slice(kHexModeOffset, 4), 0);
}

void MacroList::setHex(bool hex) {
    QByteArray piece(4, '\0');
    FixedRecord::writeInt32(piece, 0, hex ? 1 : 0);
    m_record.write(kHexModeOffset, piece);
}

void MacroList::clearTexts() {
    setBytes(ListNameField(), {});
    for (int k = 1; k <= kMacros; ++k) {
        setBytes(CmdDataField(k), {});
        setBytes(CmdNameField(k), {});
        for (int j = 1; j <= kHelpLines; ++j)
            setBytes(CmdHelpField(k, j), {});
    }
}

void MacroList::resetToDefaults(int n) {
    // Texts are emptied first. Of the other bytes, only the list name, marker, data mode and tail
    // written after this are changed.
    clearTexts();
    setBytes(ListNameField(), "List " + QByteArray::number(n));
    setMarker(kMarkerValue);
    setHex(false);
    setBytes(TailField(), "$0D");
}
