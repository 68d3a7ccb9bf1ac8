/*
 * Sizes record images and reads, writes and compares booleans, code-page texts and 32-bit integers
 * at given offsets. The records' own files use these helpers.
 */
#pragma once

// Field access shared by the command list records; included by their sources only.

#include "CodePage.h"
#include "FixedRecord.h"

namespace CmdRecordFields {

constexpr int kStringMax = 255;

// Cuts to size or pads with zero bytes, so a 10-byte input sized to 16 gains six zeros.
inline QByteArray sized(const QByteArray& bytes, qsizetype size) {
    QByteArray out = bytes.left(size);
    if (out.size() < size)
        out.append(size - out.size(), '\0');
    return out;
}

// Any nonzero byte counts as true, so stored values 1 and 2 read the same.
inline bool readBool(const QByteArray& rec, qsizetype offset) {
    return FixedRecord::readUInt8(rec, offset) != 0;
}
inline void writeBool(QByteArray& rec, qsizetype offset, bool on) {
    FixedRecord::writeUInt8(rec, offset, on ? 1 : 0);
}

inline QString readText(const QByteArray& rec, qsizetype offset, int capacity) {
    return CodePage::decode(FixedRecord::readShortString(rec, offset, capacity));
}
inline void writeText(QByteArray& rec, qsizetype offset, int capacity, const QString& text) {
    FixedRecord::writeShortString(rec, offset, capacity, CodePage::encode(text));
}

// Strings are compared as FixedRecord reads them, before any code-page decoding.
inline bool sameString(const QByteArray& a, const QByteArray& b, qsizetype offset, int capacity) {
    return FixedRecord::readShortString(a, offset, capacity) ==
           FixedRecord::readShortString(b, offset, capacity);
}
inline bool sameInt(const QByteArray& a, const QByteArray& b, qsizetype offset) {
    return FixedRecord::readInt32(a, offset) == FixedRecord::readInt32(b, offset);
}

} // namespace CmdRecordFields
