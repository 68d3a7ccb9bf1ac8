#include "core/SendEncoding.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace SendEncoding;

namespace {

QByteArray hex(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced));
}

} // namespace

TEST(SendEncoding, HexToIntAcceptsBothCasesAndZeroesTheRest) {
    for (int c = 0; c < 256; ++c) {
        const char ch = char(c);
        const int expected = QByteArray("0123456789ABCDEF").indexOf(char(toupper(c)));
        EXPECT_EQ(HexToInt(ch), c < 128 && expected > 0 ? expected : 0) << c;
    }
}

// Every template index over sources that reach the ends of their ranges.
TEST(SendEncoding, ChecksumOfEveryTemplate) {
    struct Case {
        const char* console;
        bool hexMode;
        int expected[9];
    };
    const Case cases[] = {
        {"abc", false, {0x26, 0xC5, 0x63, 0x60, 0x01, 0x63, 0xD9, 0x3A, 0x9C}},
        // Ranges past the only byte are empty: sums and XORs 0, inverted sums FF.
        {"a", false, {0x61, 0x00, 0x00, 0x61, 0x00, 0x00, 0x9E, 0xFF, 0xFF}},
        {"", false, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}},
        {"10 20 30", true, {0x60, 0x50, 0x30, 0x00, 0x10, 0x30, 0x9F, 0xAF, 0xCF}},
        // Lower case digits, any separator.
        {"0a*ff", true, {0x09, 0xFF, 0x00, 0xF5, 0xFF, 0x00, 0xF6, 0x00, 0xFF}},
        // The lone final digit is not part of the source.
        {"01 A", true, {0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0xFE, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(CalcCsum(i, c.console, c.hexMode), c.expected[i]) << c.console << " #" << i;
            EXPECT_EQ(CalcCsum(QByteArray(ChecksumTemplates[i]), c.console, c.hexMode),
                      c.expected[i])
                << ChecksumTemplates[i];
        }
    }
    EXPECT_EQ(CalcCsum(QByteArray("[XOR_8(0..n)]"), "abc", false), 0);
}

TEST(SendEncoding, ChecksumSourceIsNotCutAt255Bytes) {
    const QByteArray ascii(300, 'a'); // 300 * 0x61 = 0x71AC
    EXPECT_EQ(CalcCsum(0, ascii, false), 0xAC);
    QByteArray pairs;
    for (int i = 0; i < 300; ++i)
        pairs += "61 ";
    EXPECT_EQ(CalcCsum(0, pairs, true), 0xAC);
}

// The console line is the command sent in every row.
TEST(SendEncoding, TailConversionAndBytesSent) {
    struct Case {
        bool hexMode;
        const char* command;
        const char* tail;
        const char* converted;
        const char* bytes;
    };
    const Case cases[] = {
        {false, "AT", "$0D$0A", "$0D$0A", "41 54 0D 0A"},
        {false, "Hi", "$0d$0A", "$0d$0A", "48 69 0D 0A"},
        {false, "$PXYZ,1", "*[XOR_8 (1..n)]$0D$0A", "*16$0D$0A",
         "24 50 58 59 5A 2C 31 2A 31 36 0D 0A"},
        {false, "abc", "$[SUM_8(0..n)]", "$26", "61 62 63 26"},
        {false, "abc", "[SUM_8(1..n)]", "C5", "61 62 63 43 35"},
        {false, "abc", "[SUM_8(2..n)]", "63", "61 62 63 36 33"},
        {false, "abc", "[XOR_8 (0..n)]", "60", "61 62 63 36 30"},
        {false, "abc", "[FF - SUM_8(0..n)]", "D9", "61 62 63 44 39"},
        {false, "a", "[SUM_8(2..n)]", "00", "61 30 30"},
        {false, "abc", "[XOR_8(1..n)]", "[XOR_8(1..n)]",
         "61 62 63 5B 58 4F 52 5F 38 28 31 2E 2E 6E 29 5D"},
        {false, "abc", "x$GZ", "x$GZ", "61 62 63 78 00"},
        {false, "abc", "$D", "$D", "61 62 63 D0"},
        // A "$" that ends the string stands for 00.
        {false, "abc", "$", "$", "61 62 63 00"},
        {true, "01 02 03", "$0D", "$0D", "01 02 03 0D"},
        {true, "10 20 30", "*[FF - SUM_8(1..n)]", "*AF", "10 20 30 AF"},
        {true, "01 03 00 00 00 0A", "*[SUM_8(0..n)]", "*0E", "01 03 00 00 00 0A 0E"},
        {true, "01 02 03", "[SUM_8(0..n)]", "06", "01 02 03 60"},
        {true, "01 A", "", "", "01 A0"},
        // The same template twice gets the same digits twice.
        {false, "abc", "[SUM_8(1..n)]-[SUM_8(1..n)]", "C5-C5", "61 62 63 43 35 2D 43 35"},
    };
    for (const Case& c : cases) {
        const QByteArray converted = ConvAddStr(c.tail, c.command, c.hexMode);
        EXPECT_EQ(converted, QByteArray(c.converted)) << c.command << " + " << c.tail;
        EXPECT_EQ(EncodeSendData(c.command, converted, c.hexMode).bytes, hex(c.bytes))
            << c.command << " + " << c.tail;
    }
}

TEST(SendEncoding, DisplayTexts) {
    const SendData ascii = EncodeSendData("AT", "$0D$0A", false);
    EXPECT_EQ(ascii.primaryText, QByteArray("AT\r\n"));
    EXPECT_EQ(ascii.otherText, QByteArray("41 54 0D 0A "));

    // An escape shows as the character whose code it gives.
    const SendData high = EncodeSendData("x", "$e9", false);
    EXPECT_EQ(high.primaryText, QByteArray("x\xE9"));
    EXPECT_EQ(high.otherText, QByteArray("78 E9 "));

    const SendData pairs = EncodeSendData("01 02 03", "$0D", true);
    EXPECT_EQ(pairs.primaryText, QByteArray("01 02 03$0D"));
    EXPECT_EQ(pairs.otherText, hex("01 02 03 0D"));
}

TEST(SendEncoding, DollarInCommandIsOrdinaryEvenWhenTailIsEmpty) {
    EXPECT_EQ(EncodeSendData("$41", "", false).bytes, QByteArray("$41"));
    EXPECT_EQ(EncodeSendData("$4", "1", false).bytes, QByteArray("$41"));
}

TEST(SendEncoding, LongCommandIsEncodedWhole) {
    const QByteArray command(3000, 'Z');
    const SendData ascii = EncodeSendData(command, "$0D", false);
    EXPECT_EQ(ascii.bytes, command + '\r');
    EXPECT_EQ(ascii.otherText.size(), 3001 * 3);

    QByteArray pairs;
    for (int i = 0; i < 2500; ++i)
        pairs += "7F ";
    EXPECT_EQ(EncodeSendData(pairs, "", true).bytes, QByteArray(2500, '\x7F'));
}
