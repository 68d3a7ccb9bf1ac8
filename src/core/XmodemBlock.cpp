/*
 * Builds and reads the byte-level pieces of XMODEM and YMODEM. These are the two block checks, a
 * whole framed block, the cancel burst, YMODEM's block 0 in both directions, and a usable local
 * name taken from a sent one. Every function is stateless, and the sender and receiver call them
 * once per block.
 */
#include "XmodemBlock.h"

#include <QList>

namespace XmodemBlock {

// This is the CRC-16 with polynomial 0x1021 and start value 0, most significant bit first. Each
// byte enters the high half, then eight shifts follow, and the polynomial is XORed in whenever the
// top bit falls out.
quint16 crc16(QByteArrayView bytes) {
    quint16 crc = 0;
    for (const char c : bytes) {
        crc ^= quint16(quint8(c)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

quint8 checksum(QByteArrayView bytes) {
    quint8 sum = 0;
    // The sum wraps modulo 256: the bytes 0xFF and 0x02 give 0x01.
    for (const char c : bytes)
        sum = quint8(sum + quint8(c));
    return sum;
}

QByteArray frame(quint8 number, QByteArrayView payload, bool crc, char pad) {
    // A 129-byte payload gets a 1024-byte block, while 128 bytes or fewer get a 128-byte block.
    const qsizetype size = payload.size() > kShort ? kLong : kShort;
    QByteArray data = payload.toByteArray();
    data.append(size - data.size(), pad);
    QByteArray out;
    out.reserve(size + 5);
    out += size == kLong ? kStx : kSoh;
    out += char(number);
    // The block number is followed by its complement, so block 1 goes out as 0x01 0xFE.
    out += char(~number);
    out += data;
    if (crc) {
        // The check covers the padded data, so the receiver verifies the whole block without
        // knowing the payload's length.
        const quint16 c = crc16(data);
        // The CRC goes high byte first.
        out += char(c >> 8);
        out += char(c & 0xFF);
    } else {
        out += char(checksum(data));
    }
    return out;
}

QByteArray cancelBytes() {
    return QByteArray(kCancelCount, kCan);
}

QByteArray header(const TransferFile& file) {
    QByteArray out = file.name.toUtf8();
    out += '\0';
    // Size and time are written only when the size is known. For example, size 300 and time 64
    // give "300 100", the time being in octal.
    if (file.size >= 0) {
        out += QByteArray::number(file.size);
        if (file.modified > 0)
            out += ' ' + QByteArray::number(file.modified, 8);
    }
    return out;
}

Header parseHeader(QByteArrayView payload) {
    Header h;
    const qsizetype nul = payload.indexOf('\0');
    // A NUL at position 0 (an empty name) and a payload with no NUL at all both give the default
    // Header, whose empty name ends the batch.
    if (nul <= 0)
        return h;
    h.name = QString::fromUtf8(payload.first(nul));
    QByteArrayView rest = payload.sliced(nul + 1);
    const qsizetype end = rest.indexOf('\0');
    // The NUL padding after the fields is cut off before the split.
    if (end >= 0)
        rest = rest.first(end);
    const QList<QByteArray> fields = rest.toByteArray().split(' ');
    bool ok = false;
    if (!fields.isEmpty()) {
        const qint64 size = fields[0].toLongLong(&ok);
        // A size that does not parse, or is negative, stays -1, which means unknown.
        if (ok && size >= 0)
            h.size = size;
    }
    if (fields.size() > 1) {
        const qint64 modified = fields[1].toLongLong(&ok, 8);
        if (ok && modified > 0)
            h.modified = modified;
    }
    return h;
}

QString safeFileName(const QString& sent) {
    // Only the part after the last '/' is kept: "a/b/c.txt" gives "c.txt", and "dir/" gives an
    // empty name.
    QString name = sent.section(QLatin1Char('/'), -1);
    name.remove(QChar(0));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

} // namespace XmodemBlock
