#include "core/DisplayLines.h"

#include <cstring>

namespace DisplayLines {

QString decodeBytes(const std::array<char16_t, 256>& characters, QByteArrayView bytes) {
    // Most traffic is ASCII, which every 8-bit code page here maps to itself; Qt widens
    // it many bytes at a time, where the table takes them one by one.
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    unsigned char any = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        any |= src[i];
    if (any < 0x80 && !bytes.isEmpty())
        return QString::fromLatin1(bytes);
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = characters[src[i]];
    return out;
}

qsizetype nextBreak(QByteArrayView bytes, qsizetype from) {
    if (from >= bytes.size())
        return -1;
    // Two passes of memchr over a long line cost less than one byte-by-byte pass.
    const char* start = bytes.data() + from;
    const auto rest = size_t(bytes.size() - from);
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', rest));
    const auto* cr =
        static_cast<const char*>(std::memchr(start, '\r', lf ? size_t(lf - start) : rest));
    const char* at = cr ? cr : lf;
    return at ? at - bytes.data() : -1;
}

qsizetype count(QByteArrayView bytes) {
    qsizetype lines = 1;
    for (qsizetype at = nextBreak(bytes, 0); at >= 0; at = nextBreak(bytes, at + 1)) {
        ++lines;
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
            ++at;
    }
    return lines;
}

QString joined(QByteArrayView bytes, Charset charset) {
    QString out;
    bool first = true;
    split(bytes, charset, [&](QString line) {
        if (!first)
            out += QLatin1Char('\n');
        first = false;
        out += line;
    });
    return out;
}

} // namespace DisplayLines
