#include "SendEncoding.h"

#include "HexText.h"

namespace SendEncoding {

namespace {

// Positions past the end read as a non-digit, so a cut-off escape or pair
// completes with zeros instead of reading beyond the text.
char at(const QByteArray& text, qsizetype i) {
    return i < text.size() ? text.at(i) : '\0';
}

int pairValue(const QByteArray& text, qsizetype i) {
    return 16 * HexToInt(at(text, i)) + HexToInt(at(text, i + 1));
}

QByteArray checksumSource(const QByteArray& consoleText, bool hexMode) {
    if (!hexMode)
        return consoleText;
    // A lone digit at the very end is not taken here, unlike in the encoding,
    // where it becomes the high half of a byte.
    QByteArray source;
    for (qsizetype i = 0; i + 1 < consoleText.size(); i += 3)
        source.append(char(pairValue(consoleText, i)));
    return source;
}

} // namespace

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
    const int skip = templateIndex % 3;
    unsigned sum = 0;
    unsigned xorValue = 0;
    for (qsizetype i = skip; i < source.size(); ++i) {
        const auto byte = static_cast<unsigned char>(source.at(i));
        sum += byte;
        xorValue ^= byte;
    }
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
    for (int i = 0; i < int(ChecksumTemplates.size()); ++i) {
        const QByteArray tmpl(ChecksumTemplates[i]);
        // Searching again from the start after each replacement ends, because
        // every replacement shortens the text.
        for (qsizetype pos = text.indexOf(tmpl); pos >= 0; pos = text.indexOf(tmpl)) {
            const auto checksum = static_cast<unsigned char>(CalcCsum(i, consoleText, hexMode));
            text.replace(pos, tmpl.size(), HexText::digits(checksum));
        }
    }
    return text;
}

SendData EncodeSendData(const QByteArray& command, const QByteArray& convertedTail, bool hexMode) {
    const QByteArray s = command + convertedTail;
    SendData out;
    if (hexMode) {
        for (qsizetype i = 0; i < s.size(); i += 3)
            out.bytes.append(char(pairValue(s, i)));
        out.primaryText = s;
        out.otherText = out.bytes;
        return out;
    }
    out.bytes.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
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
