/*
 * Converts between QString and the bytes of three traffic code pages. Encoding walks the text one
 * character at a time and writes '?' for lone surrogates and for characters the page cannot hold.
 * The 8-bit pages decode byte by byte. UTF-8 decoding goes through StreamDecoder, which keeps the
 * valid start of a character that a packet's end cuts off in m_pending and puts it in front of the
 * next packet. The one-shot decode flushes whatever is left as replacement characters. wellFormed
 * sends UTF-8 through that decode, so each invalid byte comes back as the bytes of U+FFFD.
 */
#include "Charset.h"

#include "CodePage.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// How many bytes a UTF-8 sequence has after this lead byte, and the range its second
// byte must lie in (which rules out overlong forms, surrogates and code points past
// U+10FFFF); 0 continuation bytes for a byte that cannot start a sequence.
struct Lead {
    int continuation = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

Lead leadOf(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF)
        return {1};
    if (b == 0xE0)
        return {2, 0xA0, 0xBF};
    if (b == 0xED)
        return {2, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {2};
    if (b == 0xF0)
        return {3, 0x90, 0xBF};
    if (b == 0xF4)
        return {3, 0x80, 0x8F};
    if (b >= 0xF1 && b <= 0xF3)
        return {3};
    return {0};
}

// Stands for a lone surrogate, which is no character at all.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// Calls fn with each character of the text: a surrogate pair is one character.
template <class Fn> void forEachCharacter(const QString& text, Fn&& fn) {
    // A high surrogate with no low one after it, or a low one on its own, is passed to fn as
    // kNoCharacter rather than as a code point.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            fn(QChar::surrogateToUcs4(ch, text.at(i + 1)));
            ++i;
        } else {
            fn(ch.isSurrogate() ? kNoCharacter : char32_t(ch.unicode()));
        }
    }
}

// Code points above U+FFFF are written as a surrogate pair. Callers pass only values up to
// U+10FFFF.
void appendCodePoint(QString& out, char32_t cp) {
    if (cp < 0x10000) {
        out.append(QChar(char16_t(cp)));
    } else {
        out.append(QChar::highSurrogate(cp));
        out.append(QChar::lowSurrogate(cp));
    }
}

// ISO-8859-1 is the first 256 characters of Unicode.
constexpr std::array<char16_t, 256> kLatin1 = [] {
    std::array<char16_t, 256> all{};
    for (int b = 0; b < 0x100; ++b)
        all[b] = char16_t(b);
    return all;
}();

} // namespace

namespace Charsets {

// Windows1251 leaves the switch and reaches the final return. Every path therefore returns a name.
QString name(Charset charset) {
    switch (charset) {
    case Charset::Utf8:
        return QStringLiteral("UTF-8");
    case Charset::Latin1:
        return QStringLiteral("ISO-8859-1");
    case Charset::Windows1251:
        break;
    }
    return QStringLiteral("Windows-1251");
}

// A match ignores case, so "utf-8" gives Utf8. A name that matches none gives nullopt.
std::optional<Charset> fromName(const QString& text) {
    for (Charset c : {Charset::Windows1251, Charset::Utf8, Charset::Latin1})
        if (text.compare(name(c), Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

QByteArray encode(Charset charset, const QString& text) {
    // Rebuilds the text with each lone surrogate replaced by '?' before toUtf8, so the result
    // holds only well-formed sequences.
    if (charset == Charset::Utf8) {
        // A lone surrogate has no UTF-8 form: it is a character the code page cannot hold.
        QString clean;
        clean.reserve(text.size());
        forEachCharacter(text, [&clean](char32_t cp) {
            if (cp == kNoCharacter)
                clean.append(QLatin1Char('?'));
            else
                appendCodePoint(clean, cp);
        });
        return clean.toUtf8();
    }
    QByteArray out;
    out.reserve(text.size());
    forEachCharacter(text, [&out, charset](char32_t cp) {
        // A character above U+FFFF arrives here as one code point, because forEachCharacter joined
        // the pair. It therefore becomes one '?', not two.
        if (cp == kNoCharacter || cp > 0xFFFF)
            out.append('?');
        else if (charset == Charset::Latin1)
            out.append(cp < 0x100 ? char(cp) : '?');
        else
            out.append(CodePage::fromUnicode(QChar(char16_t(cp))));
    });
    return out;
}

// Uses a fresh decoder, so nothing carries over from earlier calls. Bytes of a cut-off last
// character are flushed, for example "A\xE2\x82" gives "A" and two U+FFFD.
QString decode(Charset charset, QByteArrayView bytes) {
    StreamDecoder decoder(charset);
    QString text = decoder.decode(bytes);
    if (decoder.pending() > 0)
        text += decoder.flush();
    return text;
}

QByteArray wellFormed(Charset charset, const QByteArray& bytes) {
    if (charset != Charset::Utf8)
        return bytes;
    return decode(charset, bytes).toUtf8();
}

const std::array<char16_t, 256>* byteCharacters(Charset charset) {
    switch (charset) {
    case Charset::Windows1251:
        return &CodePage::characters();
    case Charset::Latin1:
        return &kLatin1;
    case Charset::Utf8:
        break;
    }
    return nullptr;
}

} // namespace Charsets

// Bytes still waiting are dropped without output.
void StreamDecoder::setCharset(Charset charset) {
    m_charset = charset;
    m_pending.clear();
}

QString StreamDecoder::decode(QByteArrayView packet) {
    switch (m_charset) {
    case Charset::Windows1251:
        return CodePage::decode(packet.data(), packet.size());
    case Charset::Latin1:
        return QString::fromLatin1(packet);
    case Charset::Utf8:
        break;
    }
    if (m_pending.isEmpty())
        return decodeUtf8(packet);
    // decodeUtf8 sees only one buffer, so the waiting bytes must be joined to the packet first.
    // m_pending is cleared before the call, because decodeUtf8 may fill it again.
    const QByteArray joined = m_pending + packet.toByteArray();
    m_pending.clear();
    return decodeUtf8(joined);
}

QByteArray StreamDecoder::wellFormed(const QByteArray& packet) {
    if (m_charset != Charset::Utf8)
        return packet;
    return decode(packet).toUtf8();
}

QString StreamDecoder::flush() {
    // Each waiting byte becomes one U+FFFD.
    const QString waiting(m_pending.size(), QChar(kReplacement));
    m_pending.clear();
    return waiting;
}

QString StreamDecoder::decodeUtf8(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            out.append(QChar(char16_t(lead)));
            ++i;
            continue;
        }
        const Lead l = leadOf(lead);
        if (l.continuation == 0) {
            out.append(QChar(kReplacement));
            ++i;
            continue;
        }
        // Check what is there of the sequence; a sequence the packet cuts short waits.
        qsizetype k = 1;
        bool valid = true;
        for (; k <= l.continuation && i + k < n; ++k) {
            const unsigned char c = b[i + k];
            const bool inRange = k == 1 ? (c >= l.low && c <= l.high) : (c >= 0x80 && c <= 0xBF);
            if (!inRange) {
                valid = false;
                break;
            }
        }
        // Only the lead byte is replaced, and the scan goes on from the next byte. An out-of-range
        // byte is looked at again, as a possible lead, or it becomes one U+FFFD of its own.
        if (!valid) {
            out.append(QChar(kReplacement));
            ++i;
            continue;
        }
        if (k <= l.continuation) { // ran out of bytes inside a sound start
            // Holds 1 to 3 bytes, and this is the only place m_pending is set.
            m_pending = QByteArray(bytes.sliced(i).data(), n - i);
            break;
        }
        // The mask keeps 5, 4 or 3 payload bits of the lead. For example, E2 82 AC gives 0x02,
        // then 0x82, then 0x20AC.
        char32_t cp = lead & (0x3F >> l.continuation);
        for (int j = 1; j <= l.continuation; ++j)
            cp = (cp << 6) | (b[i + j] & 0x3F);
        appendCodePoint(out, cp);
        i += 1 + l.continuation;
    }
    return out;
}
