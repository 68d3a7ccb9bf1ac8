#include "RxLogFormat.h"

#include "HexText.h"
#include "LogLine.h"

#include <cstring>

namespace RxLogFormat {

namespace {

// Worst case per byte: a NUL spelled "<NULL>".
constexpr qsizetype MaxCharsPerByte = 6;

char* put(char* out, const QByteArray& text) {
    std::memcpy(out, text.constData(), size_t(text.size()));
    return out + text.size();
}

} // namespace

Lines format(QByteArrayView packet, bool hexMode, bool withTime, const QTime& closedAt,
             bool withCount) {
    return format(packet, packet, hexMode, withTime, closedAt, withCount);
}

Lines format(QByteArrayView packet, QByteArrayView text, bool hexMode, bool withTime,
             const QTime& closedAt, bool withCount) {
    const qsizetype len = packet.size();
    if (len == 0)
        return {};
    const QByteArray prefix =
        LogLine::prefix(LogLine::Direction::Received, withTime, closedAt, withCount, len);

    // Sized for the worst case up front, so the passes below never reallocate.
    QByteArray chars(prefix.size() + text.size() * MaxCharsPerByte, Qt::Uninitialized);
    QByteArray hex(prefix.size() + len * 3, Qt::Uninitialized);
    char* c = put(chars.data(), prefix);
    char* h = put(hex.data(), prefix);
    const char* const charsBody = c;

    bool onlyLineFeeds = true;
    for (const char ch : packet) {
        h = HexText::putSpaced(h, static_cast<unsigned char>(ch));
        onlyLineFeeds = onlyLineFeeds && ch == '\n';
    }
    for (const char ch : text) {
        switch (ch) {
        case '\r':
            *c++ = '\r';
            *c++ = '\n';
            break;
        case '\n':
            break;
        case '\0':
            std::memcpy(c, "<NULL>", 6);
            c += 6;
            break;
        default:
            *c++ = ch;
        }
    }
    const bool noChars = c == charsBody && onlyLineFeeds;
    chars.resize(c - chars.constData());

    if (hexMode)
        return {hex, chars};
    if (noChars)
        return {};
    return {chars, hex};
}

} // namespace RxLogFormat
