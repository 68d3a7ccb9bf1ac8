#include "core/DisplayLines.h"

#include <cstring>

namespace DisplayLines {

QString decodeBytes(const std::array<char16_t, 256>& characters, QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = characters[src[i]];
    return out;
}

qsizetype nextBreak(QByteArrayView bytes, qsizetype from) {
    for (qsizetype i = from; i < bytes.size(); ++i)
        if (bytes[i] == '\r' || bytes[i] == '\n')
            return i;
    return -1;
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
