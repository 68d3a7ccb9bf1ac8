/*
 * Turns console text and a tail into send bytes. ConvAddStr replaces each template in the tail
 * with the hex digits of its value over the console text. EncodeSendData then joins the command
 * and the converted tail, and decodes hex pairs or $XX escapes into bytes and the two display
 * texts. Every checksum is taken over checksumSource's bytes, and a template's index selects both
 * the algorithm (index / 3) and how many leading bytes are skipped (index % 3).
 */
#include "SendEncoding.h"

#include "HexText.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstdint>

namespace SendEncoding {

namespace {

// Positions past the end read as a non-digit, so a cut-off escape or pair
// completes with zeros instead of reading beyond the text.
char at(const QByteArray& text, qsizetype i) {
    return i < text.size() ? text.at(i) : '\0';
}

int pairValue(const QByteArray& text, qsizetype i) {
    // Example: "C5" gives 16 * 12 + 5 = 197, and a "C" at the text's end gives 16 * 12 + 0 = 192.
    return 16 * HexToInt(at(text, i)) + HexToInt(at(text, i + 1));
}

QByteArray checksumSource(const QByteArray& consoleText, bool hexMode) {
    if (!hexMode)
        return consoleText;
    // A lone digit at the very end is not taken here, unlike in the encoding,
    // where it becomes the high half of a byte.
    QByteArray source;
    // Pairs sit three characters apart ("01 02 03"), so i steps by 3 and reads i and i + 1. "01 02
    // 0" yields two bytes, and the trailing "0" is dropped.
    for (qsizetype i = 0; i + 1 < consoleText.size(); i += 3)
        source.append(char(pairValue(consoleText, i)));
    return source;
}

// Declared in the order of CrcTemplates' groups of three, so crcIndex / 3 converts straight into
// an Algorithm.
enum class Algorithm { Crc8, Crc16Modbus, Crc16CcittFalse, Crc16Xmodem, Crc32, Lrc };

// Bitwise, not by table: a console line is short, and this stays easy to check against
// the algorithms' definitions (poly, init, reflection, final XOR).
std::uint8_t crc8(QByteArrayView data) {
    std::uint8_t crc = 0x00;
    for (const char c : data) {
        crc ^= std::uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? std::uint8_t((crc << 1) ^ 0x07) : std::uint8_t(crc << 1);
    }
    return crc;
}

// Shared by CCITT-FALSE and XMODEM, which differ only in init. It runs most significant bit first,
// each byte entering the top of the register.
std::uint16_t crc16Msb(QByteArrayView data, std::uint16_t init) {
    std::uint16_t crc = init;
    for (const char c : data) {
        crc ^= std::uint16_t(std::uint8_t(c) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
    }
    return crc;
}

std::uint16_t crc16Modbus(QByteArrayView data) {
    std::uint16_t crc = 0xFFFF;
    for (const char c : data) {
        crc ^= std::uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

std::uint32_t crc32(QByteArrayView data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= std::uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

QByteArray lowFirst(std::uint32_t value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray highFirst(std::uint32_t value, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray crcBytes(Algorithm algorithm, QByteArrayView source) {
    switch (algorithm) {
    case Algorithm::Crc8:
        return QByteArray(1, char(crc8(source)));
    case Algorithm::Crc16Modbus:
        return lowFirst(crc16Modbus(source), 2);
    case Algorithm::Crc16CcittFalse:
        return highFirst(crc16Msb(source, 0xFFFF), 2);
    case Algorithm::Crc16Xmodem:
        return highFirst(crc16Msb(source, 0x0000), 2);
    case Algorithm::Crc32:
        return lowFirst(crc32(source), 4);
    case Algorithm::Lrc: {
        unsigned sum = 0;
        for (const char c : source)
            sum += std::uint8_t(c);
        // The two's complement of the byte sum, so the sum plus the LRC is 0 modulo 256: bytes 01
        // 02 03 sum to 6 and give FA.
        return QByteArray(1, char((0x100 - (sum & 0xFF)) & 0xFF));
    }
    }
    return {};
}

// The bytes as hex digits, each placed where the tail's reading turns it into one byte.
QByteArray valueText(const QByteArray& bytes, bool hexMode, bool afterDollar) {
    QByteArray text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Example: bytes C5 CD give "C5 CD" in HEX mode and "C5$CD" after a dollar in ASCII mode.
        // Otherwise they give "C5CD", whose digits are sent as characters.
        if (i > 0)
            text += hexMode ? QByteArray(" ") : afterDollar ? QByteArray("$") : QByteArray();
        text += HexText::digits(static_cast<unsigned char>(bytes.at(i)));
    }
    return text;
}

} // namespace

const char* TemplateText(int index) {
    if (index < 0 || index >= TemplateCount)
        return nullptr;
    // The nine sum templates come first, then CrcTemplates, so index 9 is the first CRC-8
    // template.
    const int nine = int(ChecksumTemplates.size());
    return index < nine ? ChecksumTemplates[size_t(index)] : CrcTemplates[size_t(index - nine)];
}

QByteArray ChecksumBytes(int templateIndex, const QByteArray& consoleText, bool hexMode) {
    const int nine = int(ChecksumTemplates.size());
    if (templateIndex < 0 || templateIndex >= TemplateCount)
        return {};
    if (templateIndex < nine)
        return QByteArray(1, char(CalcCsum(templateIndex, consoleText, hexMode)));
    const int crcIndex = templateIndex - nine;
    const QByteArray source = checksumSource(consoleText, hexMode);
    // The skip is capped at the source's size so sliced() never starts past the end; a one-byte
    // source with skip 2 gives an empty range.
    const qsizetype skip = std::min<qsizetype>(crcIndex % 3, source.size());
    // Example: index 13 is crcIndex 4, which is Crc16Modbus (4 / 3 = 1) over the bytes from 1 on.
    return crcBytes(Algorithm(crcIndex / 3), QByteArrayView(source).sliced(skip));
}

int HexToInt(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return 0;
}

int CalcCsum(int templateIndex, const QByteArray& consoleText, bool hexMode) {
    if (templateIndex < 0 || templateIndex >= int(ChecksumTemplates.size()))
        return 0;
    const QByteArray source = checksumSource(consoleText, hexMode);
    // Here skip may pass the source's end; the loop then runs zero times and both sums stay at
    // zero.
    const int skip = templateIndex % 3;
    unsigned sum = 0;
    unsigned xorValue = 0;
    for (qsizetype i = skip; i < source.size(); ++i) {
        const auto byte = static_cast<unsigned char>(source.at(i));
        sum += byte;
        xorValue ^= byte;
    }
    // Example: template 7 is FF - SUM from byte 1; over 10 20 30 it gives 0xFF - 0x50 = 0xAF.
    switch (templateIndex / 3) {
    case 0:
        return int(sum & 0xFF);
    case 1:
        return int(xorValue);
    default:
        return int(0xFF - (sum & 0xFF));
    }
}

int CalcCsum(const QByteArray& templateText, const QByteArray& consoleText, bool hexMode) {
    for (int i = 0; i < int(ChecksumTemplates.size()); ++i) {
        if (templateText == ChecksumTemplates[i])
            return CalcCsum(i, consoleText, hexMode);
    }
    return 0;
}

QByteArray ConvAddStr(const QByteArray& tail, const QByteArray& consoleText, bool hexMode) {
    QByteArray text = tail;
    for (int i = 0; i < TemplateCount; ++i) {
        const QByteArray tmpl(TemplateText(i));
        // Searching again from the start after each replacement ends, because
        // every replacement shortens the text.
        for (qsizetype pos = text.indexOf(tmpl); pos >= 0; pos = text.indexOf(tmpl)) {
            // The dollar check decides whether several bytes are joined by $ so that each becomes
            // its own escape in EncodeSendData.
            const bool afterDollar = pos > 0 && text.at(pos - 1) == '$';
            text.replace(pos, tmpl.size(),
                         valueText(ChecksumBytes(i, consoleText, hexMode), hexMode, afterDollar));
        }
    }
    return text;
}

SendData EncodeSendData(const QByteArray& command, const QByteArray& convertedTail, bool hexMode) {
    const QByteArray s = command + convertedTail;
    SendData out;
    if (hexMode) {
        // Every third character starts a pair, as in checksumSource. The decoded bytes become
        // otherText, and the typed text is primary.
        for (qsizetype i = 0; i < s.size(); i += 3)
            out.bytes.append(char(pairValue(s, i)));
        out.primaryText = s;
        out.otherText = out.bytes;
        return out;
    }
    out.bytes.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        // Escapes are decoded only from the tail onward, so a $ typed in the command is sent as it
        // stands. A "$4" at the end reads as 0x40, from the zero past the end.
        if (s.at(i) == '$' && i >= command.size()) {
            out.bytes.append(char(pairValue(s, i + 1)));
            i += 3;
        } else {
            out.bytes.append(s.at(i));
            i += 1;
        }
    }
    out.primaryText = out.bytes;
    out.otherText = HexText::spaced(out.bytes);
    return out;
}

} // namespace SendEncoding
