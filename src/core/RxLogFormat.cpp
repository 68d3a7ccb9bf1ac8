#include "RxLogFormat.h"

#include "HexText.h"
#include "LogLine.h"

#include <algorithm>
#include <cstring>

namespace RxLogFormat {

namespace {

// Worst case per byte: a NUL spelled "<NULL>".
constexpr qsizetype MaxCharsPerByte = 6;
constexpr qsizetype kSlackKept = 256;

char* put(char* out, const QByteArray& text) {
    std::memcpy(out, text.constData(), size_t(text.size()));
    return out + text.size();
}

// One byte of the character text: CR ends a line as CR LF, an LF of its own is dropped
// (the CR already broke the line), NUL is spelled out.
char* putChar(char* out, char ch) {
    switch (ch) {
    case '\r':
        *out++ = '\r';
        *out++ = '\n';
        break;
    case '\n':
        break;
    case '\0':
        std::memcpy(out, "<NULL>", 6);
        out += 6;
        break;
    default:
        *out++ = ch;
    }
    return out;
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

    // Sized for the worst case up front, so the writing below never reallocates.
    QByteArray chars(prefix.size() + text.size() * MaxCharsPerByte, Qt::Uninitialized);
    QByteArray hex(prefix.size() + len * 3, Qt::Uninitialized);
    char* c = put(chars.data(), prefix);
    char* h = put(hex.data(), prefix);
    const char* const charsBody = c;

    if (text.data() == packet.data() && text.size() == packet.size()) {
        // An 8-bit code page shows the packet's own bytes: one pass writes both texts.
        for (const char ch : packet) {
            h = HexText::putSpaced(h, static_cast<unsigned char>(ch));
            c = putChar(c, ch);
        }
    } else {
        for (const char ch : packet)
            h = HexText::putSpaced(h, static_cast<unsigned char>(ch));
        for (const char ch : text)
            c = putChar(c, ch);
    }
    // Only line feeds leave no characters; a packet whose text is still waiting (a split
    // UTF-8 character) is logged by its bytes all the same.
    const bool noChars = c == charsBody && std::all_of(packet.begin(), packet.end(),
                                                       [](char ch) { return ch == '\n'; });
    chars.resize(c - chars.constData());
    // The room for the worst case is given back: the windows hold the line until the
    // next frame, and a stream's lines would keep six times their size.
    if (chars.capacity() - chars.size() > kSlackKept)
        chars.squeeze();

    if (hexMode)
        return {hex, chars, prefix.size()};
    if (noChars)
        return {};
    return {chars, hex, prefix.size()};
}

} // namespace RxLogFormat
