#pragma once

#include "core/Charset.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

// A logged line as the log windows show it, line by line: a carriage return, with or
// without its line feed, and a line feed alone each start a new line. Every received
// byte passes here, so the 8-bit code pages decode each piece straight into a string of
// its own size; the windows keep those strings as they are.
namespace DisplayLines {

// The characters of bytes in an 8-bit code page.
QString decodeBytes(const std::array<char16_t, 256>& characters, QByteArrayView bytes);
// Where the next line break starts at or after `from`, or -1.
qsizetype nextBreak(QByteArrayView bytes, qsizetype from);

// Calls sink(QString) once per line: a line with n breaks gives n + 1 lines.
template <class Sink> void split(QByteArrayView bytes, Charset charset, Sink&& sink) {
    const std::array<char16_t, 256>* characters = Charsets::byteCharacters(charset);
    if (!characters) {
        // Multi-byte characters: decoded as a whole, then broken the same way.
        const QString text = Charsets::decode(charset, bytes);
        const QStringView view(text);
        qsizetype start = 0;
        for (qsizetype i = 0; i < view.size(); ++i) {
            if (view[i] != u'\r' && view[i] != u'\n')
                continue;
            sink(view.sliced(start, i - start).toString());
            if (view[i] == u'\r' && i + 1 < view.size() && view[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        sink(view.sliced(start).toString());
        return;
    }
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = nextBreak(bytes, start);
        if (at < 0) {
            sink(decodeBytes(*characters, bytes.sliced(start)));
            return;
        }
        sink(decodeBytes(*characters, bytes.sliced(start, at - start)));
        start = at + 1;
        if (bytes[at] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
}

// How many lines split() gives; the same in every code page.
qsizetype count(QByteArrayView bytes);

// The lines joined by '\n'.
QString joined(QByteArrayView bytes, Charset charset);

} // namespace DisplayLines
