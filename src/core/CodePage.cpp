#include "CodePage.h"

#include "Charset.h"

#include <array>

namespace {

// Bytes 0x80..0xBF of Windows-1251; 0xC0..0xFF are the letters U+0410..U+044F in order.
// 0x98 has no character; it maps to U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 64> kUpper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// Every byte's character in one table: received text is decoded byte by byte, so a
// lookup beats telling the three ranges apart each time.
constexpr std::array<char16_t, 256> kAll = [] {
    std::array<char16_t, 256> all{};
    for (int b = 0; b < 0x80; ++b)
        all[b] = char16_t(b);
    for (int b = 0x80; b < 0xC0; ++b)
        all[b] = kUpper[b - 0x80];
    for (int b = 0xC0; b < 0x100; ++b)
        all[b] = char16_t(0x0410 + (b - 0xC0));
    return all;
}();

} // namespace

namespace CodePage {

QChar toUnicode(unsigned char byte) {
    return QChar(kAll[byte]);
}

const std::array<char16_t, 256>& characters() {
    return kAll;
}

QString decode(const char* data, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = kAll[static_cast<unsigned char>(data[i])];
    return out;
}

char fromUnicode(QChar ch) {
    const char16_t u = ch.unicode();
    if (u < 0x80)
        return char(u);
    if (u >= 0x0410 && u <= 0x044F)
        return char(0xC0 + (u - 0x0410));
    for (size_t i = 0; i < kUpper.size(); ++i) {
        if (kUpper[i] == u)
            return char(0x80 + i);
    }
    return '?';
}

QByteArray encode(const QString& text) {
    return Charsets::encode(Charset::Windows1251, text);
}

} // namespace CodePage
