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
