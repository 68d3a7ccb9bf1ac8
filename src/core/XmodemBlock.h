#pragma once

#include "TransferMachine.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The framing shared by XMODEM and YMODEM, both directions.
namespace XmodemBlock {

inline constexpr char kSoh = 0x01; // a 128-byte block follows
inline constexpr char kStx = 0x02; // a 1024-byte block follows
inline constexpr char kEot = 0x04;
inline constexpr char kAck = 0x06;
inline constexpr char kNak = 0x15;
inline constexpr char kCan = 0x18;
inline constexpr char kSub = 0x1A; // pads the last block
inline constexpr char kCrcPrompt = 'C';
inline constexpr qsizetype kShort = 128;
inline constexpr qsizetype kLong = 1024;
// A lone CAN can be line noise; a peer that means it sends more than two, since one of them
// may land inside a block and be read as data.
inline constexpr int kCancelCount = 5;

quint16 crc16(QByteArrayView bytes);
quint8 checksum(QByteArrayView bytes);

// Header, number, its complement, the data padded to a full block with pad, and the CRC or
// checksum. A payload longer than kShort makes a 1024-byte block.
QByteArray frame(quint8 number, QByteArrayView payload, bool crc, char pad = kSub);
QByteArray cancelBytes();

// YMODEM's block 0: the name, a NUL, the size in decimal and the time in octal; an empty
// name ends the batch.
QByteArray header(const TransferFile& file);
struct Header {
    QString name; // empty: the end of the batch
    qint64 size = -1;
    qint64 modified = 0;
};
Header parseHeader(QByteArrayView payload);

// The name a received file may take in the chosen folder: the last part of what the sender
// named, never a path, never "." or ".."; empty when nothing of it is usable.
QString safeFileName(const QString& sent);

} // namespace XmodemBlock
