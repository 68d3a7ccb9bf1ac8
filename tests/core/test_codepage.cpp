#include "core/CodePage.h"

#include <gtest/gtest.h>

#include <iconv.h>

// The table is checked against the C library's own converter, byte by byte.
TEST(CodePage, UpperHalfMatchesSystemConverter) {
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    ASSERT_NE(cd, iconv_t(-1));
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (b == 0x98)
            continue; // no character in the code page
        char in = char(b);
        char16_t out = 0;
        char* inp = &in;
        size_t inLeft = 1;
        char* outp = reinterpret_cast<char*>(&out);
        size_t outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), size_t(-1)) << b;
        EXPECT_EQ(CodePage::toUnicode(uchar(b)).unicode(), out) << std::hex << b;
    }
    iconv_close(cd);
}

TEST(CodePage, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(CodePage::encode(CodePage::decode(all)), all);
}

TEST(CodePage, UnrepresentableBecomesQuestionMark) {
    EXPECT_EQ(CodePage::encode(QStringLiteral("Привет ✓ €")),
              QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2 ? \x88"));
}

TEST(CodePage, EachUnrepresentableCharacterIsOneQuestionMark) {
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("a😀b"), "a?b"},        // beyond 16 bits: a surrogate pair
        {QStringLiteral("😀😀"), "??"},          // two pairs in a row
        {QString(QChar(0xD83D)) + u'x', "?x"}, // a lone high surrogate
        {QString(QChar(0xDE00)) + u'x', "?x"}, // a lone low surrogate
        {QString(u'x') + QChar(0xD83D), "x?"}, // a high surrogate at the very end
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePage::encode(c.text), c.bytes) << c.text.toStdString();
}
