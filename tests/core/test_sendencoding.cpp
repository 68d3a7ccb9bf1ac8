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

// Known answers over the standard check string "123456789", over what each range leaves of
// it, and over nothing (an empty range gives the algorithm's value for no bytes); the
// bytes in the order they go on the line.
TEST(SendEncoding, CrcTemplatesKnownAnswers) {
    struct Case {
        const char* templateText;
        const char* console;
        const char* bytes;
    };
    const Case cases[] = {
        {"[CRC-8 (0..n)]", "123456789", "F4"},
        {"[CRC-8 (1..n)]", "0123456789", "F4"},
        {"[CRC-8 (2..n)]", "xx123456789", "F4"},
        {"[CRC-16/MODBUS (0..n)]", "123456789", "37 4B"},
        {"[CRC-16/MODBUS (1..n)]", "0123456789", "37 4B"},
        {"[CRC-16/MODBUS (2..n)]", "xx123456789", "37 4B"},
        {"[CRC-16/CCITT-FALSE (0..n)]", "123456789", "29 B1"},
        {"[CRC-16/CCITT-FALSE (1..n)]", "0123456789", "29 B1"},
        {"[CRC-16/CCITT-FALSE (2..n)]", "xx123456789", "29 B1"},
        {"[CRC-16/XMODEM (0..n)]", "123456789", "31 C3"},
        {"[CRC-16/XMODEM (1..n)]", "0123456789", "31 C3"},
        {"[CRC-16/XMODEM (2..n)]", "xx123456789", "31 C3"},
        {"[CRC-32 (0..n)]", "123456789", "26 39 F4 CB"},
        {"[CRC-32 (1..n)]", "0123456789", "26 39 F4 CB"},
        {"[CRC-32 (2..n)]", "xx123456789", "26 39 F4 CB"},
        {"[LRC (0..n)]", "123456789", "23"}, // 0x31 + ... + 0x39 = 0x1DD
        {"[LRC (1..n)]", "0123456789", "23"},
        {"[LRC (2..n)]", "xx123456789", "23"},
        // Empty ranges: the values for no bytes.
        {"[CRC-8 (0..n)]", "", "00"},
        {"[CRC-16/MODBUS (2..n)]", "a", "FF FF"},
        {"[CRC-16/CCITT-FALSE (1..n)]", "a", "FF FF"},
        {"[CRC-16/XMODEM (0..n)]", "", "00 00"},
        {"[CRC-32 (0..n)]", "", "00 00 00 00"},
        {"[LRC (0..n)]", "", "00"},
    };
    for (const Case& c : cases) {
        int index = -1;
        for (int i = 0; i < TemplateCount; ++i)
            if (QByteArray(TemplateText(i)) == c.templateText)
                index = i;
        ASSERT_GE(index, 9) << c.templateText;
        EXPECT_EQ(ChecksumBytes(index, c.console, false), hex(c.bytes))
            << c.templateText << " over " << c.console;
    }
    // A Modbus RTU request read as HEX pairs.
    EXPECT_EQ(ChecksumBytes(12, "01 03 00 00 00 0A", true), hex("C5 CD"));
}

// The nine keep their places; no template text holds another, since the search is by text.
TEST(SendEncoding, TemplateListOrderAndTexts) {
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(TemplateText(i), ChecksumTemplates[size_t(i)]);
    EXPECT_EQ(TemplateCount, 27);
    EXPECT_EQ(TemplateText(27), nullptr);
    for (int i = 0; i < TemplateCount; ++i)
        for (int j = 0; j < TemplateCount; ++j)
            if (i != j) {
                EXPECT_FALSE(QByteArray(TemplateText(i)).contains(TemplateText(j)))
                    << TemplateText(i) << " holds " << TemplateText(j);
            }
}

// Several bytes land where each becomes one byte on the line.
TEST(SendEncoding, MultiByteValuesInTails) {
    struct Case {
        bool hexMode;
        const char* command;
        const char* tail;
        const char* converted;
        const char* bytes;
    };
    const Case cases[] = {
        {true, "01 03 00 00 00 0A", " [CRC-16/MODBUS (0..n)]", " C5 CD", "01 03 00 00 00 0A C5 CD"},
        {false, "123456789", "$[CRC-32 (0..n)]", "$26$39$F4$CB",
         "31 32 33 34 35 36 37 38 39 26 39 F4 CB"},
        // Without "$" the digits are text, as with the 8-bit templates.
        {false, "123456789", "[CRC-16/XMODEM (0..n)]", "31C3",
         "31 32 33 34 35 36 37 38 39 33 31 43 33"},
        // Modbus ASCII's LRC of the frame 01 03 00 00 00 01.
        {true, "01 03 00 00 00 01", " [LRC (0..n)]", " FB", "01 03 00 00 00 01 FB"},
        // A missing space: not a template, sent as the text it is.
        {false, "1", "[CRC-8(0..n)]", "[CRC-8(0..n)]", ""},
    };
    for (const Case& c : cases) {
        const QByteArray converted = ConvAddStr(c.tail, c.command, c.hexMode);
        EXPECT_EQ(converted, QByteArray(c.converted)) << c.command << " + " << c.tail;
        if (*c.bytes) {
            EXPECT_EQ(EncodeSendData(c.command, converted, c.hexMode).bytes, hex(c.bytes))
                << c.command << " + " << c.tail;
        }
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
