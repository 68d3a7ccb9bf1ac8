#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Bytes as uppercase hexadecimal text, the form of every hexadecimal log line and checksum.
namespace HexText {

// Writes the two digits of byte at out and returns the position after them.
inline char* putDigits(char* out, unsigned char byte) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    *out++ = Digits[byte >> 4];
    *out++ = Digits[byte & 0x0F];
    return out;
}

// The two digits and a space; a hexadecimal text is these, byte after byte, the last
// byte's space included. Writing through a pointer keeps the receive path a single pass
// over a buffer sized beforehand.
inline char* putSpaced(char* out, unsigned char byte) {
    out = putDigits(out, byte);
    *out++ = ' ';
    return out;
}

inline QByteArray digits(unsigned char byte) {
    QByteArray out(2, Qt::Uninitialized);
    putDigits(out.data(), byte);
    return out;
}

inline QByteArray spaced(QByteArrayView bytes) {
    QByteArray out(bytes.size() * 3, Qt::Uninitialized);
    char* end = out.data();
    for (const char byte : bytes)
        end = putSpaced(end, static_cast<unsigned char>(byte));
    return out;
}

} // namespace HexText
