#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The code page of the traffic: how the text a user types is sent and how received bytes
// are shown and logged. The stored files are not touched by it: they stay in the program's
// own code page (see CodePage).
enum class Charset : std::uint8_t { Windows1251, Utf8, Latin1 };

namespace Charsets {

// The names the settings keep and the settings window lists.
QString name(Charset charset);
std::optional<Charset> fromName(const QString& name);

// One '?' per character the code page cannot hold, a character beyond 16 bits included.
QByteArray encode(Charset charset, const QString& text);
// Bytes that stand alone (a sent line, a stored text): an incomplete UTF-8 character at
// the end is shown as replacement characters, as any other invalid byte.
QString decode(Charset charset, QByteArrayView bytes);
// The bytes with every character whole: in UTF-8 each invalid byte becomes the bytes of
// one replacement character; the 8-bit code pages take every byte as it is.
QByteArray wellFormed(Charset charset, const QByteArray& bytes);
// The character of each byte in an 8-bit code page, indexed by the byte; none for UTF-8,
// whose characters may take several bytes.
const std::array<char16_t, 256>* byteCharacters(Charset charset);

} // namespace Charsets

// Received bytes to text, packet after packet. In UTF-8 a character whose bytes are split
// between two packets is shown whole with the packet that completes it: at most three
// bytes wait. A byte that is not valid UTF-8 is one replacement character. The other code
// pages have a character for every byte and carry nothing over.
class StreamDecoder {
public:
    explicit StreamDecoder(Charset charset = Charset::Windows1251) : m_charset(charset) {}

    Charset charset() const { return m_charset; }
    // A new code page starts afresh; bytes still waiting are given up as invalid.
    void setCharset(Charset charset);

    QString decode(QByteArrayView packet);
    // The same text as bytes of the code page, so a line can stay 8-bit all the way to the
    // log file: whole UTF-8 characters only, the 8-bit code pages' bytes as they came.
    QByteArray wellFormed(const QByteArray& packet);
    // What still waits, as replacement characters (the stream ended inside a character).
    QString flush();
    qsizetype pending() const { return m_pending.size(); }

private:
    QString decodeUtf8(QByteArrayView bytes);

    Charset m_charset;
    QByteArray m_pending; // the start of a UTF-8 character the next packet completes
};
